/*
 * Drives the application's main loop without a visible window and checks its exit code, its final
 * screenshot and its handling of SDL events. Two tests run an App from the fixture's options to
 * its end. The third pushes events into SDL's queue itself, pumps them and steps a frame to see
 * what Input makes of them.
 */
#include "engine/app/app.h"

#include <SDL2/SDL_events.h>

#include "engine/app/window.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/input/input.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

class AppLoop : public GpuTest {
 protected:
  // The forced step is static and would otherwise carry over into later tests.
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
  // The red of the background tells the time of the frame. After five steps of 0.1 it is 0.5,
  // which shows that the saved picture is the fifth frame.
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

  // The path now runs through last.png as if it were a folder, so saving fails.
  options.screenshot /= "below a file.png";
  Application::Quit();
  EXPECT_EQ(App(options).Run(), 1);
  EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(AppLoop, WindowEventsBecomeInputFromTheBottomLeft) {
  const auto send = [&](SDL_Event event) {
    SDL_PushEvent(&event);
    Window::PumpEvents();
    RunFrames();
  };
  send({.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_RIGHT, .state = SDL_PRESSED, .x = 5, .y = 0}});
  EXPECT_TRUE(Input::WasButtonPressed(MouseButton::Right));
  // SDL counts y downwards from the top, Input upwards from the bottom. In a window 64 high, row 0
  // becomes 64 - 1 - 0 = 63.
  EXPECT_EQ(Input::GetMousePosition(), Vector2(5, 63));
  for (const auto& [sent, seen] :
       {std::pair(SDLK_q, KeyCode::Q), {SDLK_F12, KeyCode::F12}, {SDLK_UP, KeyCode::UpArrow}}) {
    send({.key = {.type = SDL_KEYDOWN, .keysym = {.sym = sent}}});
    EXPECT_TRUE(Input::WasKeyPressed(seen));
  }
  send({.tfinger = {.type = SDL_FINGERDOWN, .fingerId = 9001, .x = 0.25f, .y = 0.25f}});
  ASSERT_EQ(Input::GetTouches().size(), 1u);
  // Fingers are numbered from 0, whatever id SDL gives them.
  EXPECT_EQ(Input::GetTouches()[0].fingerId, 0);
  // Touches arrive as fractions of the window: x is 0.25 * 64 = 16, y is 64 - 0.25 * 64 = 48.
  EXPECT_EQ(Input::GetTouches()[0].position, Vector2(16, 48));
  send({.tfinger = {.type = SDL_FINGERUP, .fingerId = 9001}});
  EXPECT_TRUE(Input::GetTouches()[0].IsOver());
  send({.type = SDL_QUIT});
  EXPECT_EQ(Application::TakeQuitRequest(), 0);
}

}  // namespace
}  // namespace tavrine
