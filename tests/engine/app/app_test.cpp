#include "engine/app/app.h"

#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "support/gpu_test.h"

namespace tavrine {
namespace {

class AppLoop : public GpuTest {
 protected:
  ~AppLoop() override { Time::forcedDeltaTime = 0; }

  ClientOptions options{.dataDir = dataFolder / "data",
                        .headless = true,
                        .width = 48,
                        .height = 32,
                        .frames = 5,
                        .fixedStep = 0.1f,
                        .screenshot = dataFolder / "last.png"};
};

TEST_F(AppLoop, RunsTheFramesAskedForAndSavesTheLast) {
  App app(options);
  const auto camera = AddCamera();
  Graphics::onBeginCamera = [&](Ref<Camera>) { camera->backgroundColor = {Time::GetTime(), 0, 0, 0}; };
  EXPECT_EQ(app.Run(), 0);
  const Bitmap picture = Bitmap::Decode(ReadFile(options.screenshot).value());
  EXPECT_EQ(picture.width, 48);
  EXPECT_THAT(picture.At(47, 31), IsColor({0.5f, 0, 0}));
  EXPECT_EQ(picture.At(0, 0).a, 255);
  EXPECT_FALSE(camera);
}

TEST_F(AppLoop, ExitCodeIsTheQuitRequestsOrTellsOfALostScreenshot) {
  options.frames = 0;
  Application::Quit(7);
  EXPECT_EQ(App(options).Run(), 7);

  options.screenshot /= "below a file.png";
  Application::Quit();
  EXPECT_EQ(App(options).Run(), 1);
  EXPECT_EQ(TakeErrors().size(), 1u);
}

}  // namespace
}  // namespace tavrine
