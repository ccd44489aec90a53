// The sample from end to end: the real client in a window of a virtual display, the real server, real pointer and keys.

#include <gmock/gmock.h>
#include <signal.h>

#include "engine/base/text.h"
#include "engine/gfx/resources/bitmap.h"
#include "support/client/sample.h"
#include "support/client/virtual_display.h"

namespace tavrine {
namespace {

using testing::HasSubstr;

/// The share of the picture's middle, where the camera keeps the hero, that has the blue of the hero's coat.
double MeasureCoat(const Bitmap& picture) {
  int blue = 0, all = 0;
  for (int y = picture.height * 35 / 100; y < picture.height * 45 / 100; ++y) {
    for (int x = picture.width * 48 / 100; x < picture.width * 52 / 100; ++x, ++all) {
      const Color32 color = picture.At(x, y);
      blue += color.b > 2 * color.r;
    }
  }
  return static_cast<double>(blue) / all;
}

/// The pixels of a box of the screen, from the top left, light enough for the login screen's text.
int CountLight(const Bitmap& screen, int left, int top, int right, int bottom) {
  int light = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const Color32 color = VirtualDisplay::At(screen, x, y);
      light += std::min({color.r, color.g, color.b}) > 150;
    }
  }
  return light;
}

TEST(Sample, PlaysFromFirstBootThroughAWalkAndARestartBackIntoTheScene) {
  const TempFolder folder;
  BuildSample(folder / "tree");
  Process server(Format("exec '{0}' serve {1} --port 0", GetProgram("tavrine-content"), (folder / "tree").native()));
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}"}})", Trim(server.ReadUntil("/query"))));
  const VirtualDisplay display(667, 375);
  Process client(
      Format("{0}exec timeout 240 '{1}' --size 667x375 --data-dir data --settings settings.json "
             "--screenshot last.png",
             display.GetPrefix(folder.GetPath()), GetProgram("tavrine")));

  // What the player does, in pixels from the top left, and what the sample then writes to the console.
  // The name goes in step by step, each once the screen shows the last: a burst of input could reach the login screen
  // of a loaded machine within one frame, before the field has taken the keys. The field's focus clears the line
  // under the form that counts down to entering by default.
  ASSERT_THAT(client.ReadUntil("Waiting for a name"), HasSubstr("Waiting for a name"));
  constexpr int kStatus[] = {250, 290, 420, 312}, kField[] = {250, 178, 420, 198};
  const auto light = [](const Bitmap& screen, const int(&box)[4]) {
    return CountLight(screen, box[0], box[1], box[2], box[3]);
  };
  const auto shows = [&](const std::function<bool(int)>& holds, const int(&box)[4]) {
    return display.AwaitScreen([&](const Bitmap& screen) { return holds(light(screen, box)); }, 60).has_value();
  };
  ASSERT_TRUE(shows([](int count) { return count > 20; }, kStatus)) << "the countdown never showed";
  display.Act("mousemove 333 188 click 1");
  ASSERT_TRUE(shows([](int count) { return count == 0; }, kStatus)) << "the field never took the focus";
  const int placeholder = light(display.TakeScreenshot(), kField);
  display.Act("type Ada");
  ASSERT_TRUE(shows([&](int count) { return count > placeholder + 10; }, kField)) << "the name never showed";
  const std::pair<std::string_view, std::string_view> steps[] = {
      {"mousemove 333 227 click 1", "Ada is in the meadow"},
      {"", "Maren is here"},
      {"mousemove 520 25 click 1", "The quality is Low"},
      {"mousemove 500 235 click 1", "Ada has walked to 3, -5"},
      {"mousemove 85 290 mousedown 1 mousemove 85 270 sleep 0.2 mousemove 85 250 sleep 1 mouseup 1",
       "Ada has walked to"},
      {"mousemove 613 325 click 1", "The bag is open"}};
  for (const auto& [input, line] : steps) {
    if (!input.empty()) display.Act(input);
    ASSERT_THAT(client.ReadUntil(line), HasSubstr(line));
  }
  // Restart, which offers the name that was typed again.
  display.Act("mousemove 612 25 click 1");
  ASSERT_THAT(client.ReadUntilNext("is in the meadow", 120), HasSubstr("Ada is in the meadow"));
  display.Act("mousemove 200 235 click 1");
  ASSERT_THAT(client.ReadUntilNext("has walked to", 120), HasSubstr("Ada has walked to"));
  server.ReadUntil("Ada has logged in");
  EXPECT_THAT(server.ReadUntilNext("has logged in", 60), HasSubstr("Ada has logged in"));

  kill(client.GetId(), SIGTERM);
  const std::string outcome = client.Finish();
  ASSERT_THAT(outcome, testing::StartsWith("exit 0"));
  // The client writes these steps of its start at error level on purpose.
  const auto expected = testing::ContainsRegex("Initialize|RequestQueryUrl|Socket. Connect:");
  for (const auto& line : Split(outcome, '\n')) {
    if (line.starts_with("Error") || line.starts_with("Exception")) {
      EXPECT_THAT(std::string(line), expected);
    }
  }
  EXPECT_GT(MeasureCoat(Bitmap::Decode(ReadFile(folder / "last.png").value())), 0.1);
}

}  // namespace
}  // namespace tavrine
