// The sample from end to end: the real client in a window of a virtual display, the real server, real pointer and keys.

#include <gmock/gmock.h>
#include <signal.h>

#include "engine/base/text.h"
#include "engine/gfx/resources/bitmap.h"
#include "support/client/sample.h"
#include "support/client/sample_probe.h"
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
  BuildSample(folder / "tree", SampleProbe::AddTo);
  Process server(Format("exec '{0}' serve {1} --port 0", GetProgram("tavrine-content"), (folder / "tree").native()));
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}"}})", Trim(server.ReadUntil("/query"))));
  const VirtualDisplay display(667, 375);
  // The time limit only ends a client that hangs; a slow machine may take many minutes.
  Process client(
      Format("{0}exec timeout 1200 '{1}' --size 667x375 --data-dir data --settings settings.json "
             "--screenshot last.png",
             display.GetPrefix(folder.GetPath()), GetProgram("tavrine")));
  SampleProbe probe(client, folder.GetPath());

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
  const std::pair<std::string_view, std::string_view> steps[] = {{"mousemove 333 227 click 1", "Ada is in the meadow"},
                                                                 {"", "Maren is here"},
                                                                 {"mousemove 520 25 click 1", "The quality is Low"},
                                                                 {"", "The guide points at the bag"}};
  for (const auto& [input, line] : steps) {
    if (!input.empty()) display.Act(input);
    ASSERT_THAT(client.ReadUntil(line), HasSubstr(line));
  }
  // Where the player clicks to walk is found from where it is on the screen once the camera has come to rest: of the
  // places from 3 to 10 metres from the hero and off the fountain in the middle of the meadow, with free cells of the
  // walk grid two metres around, the one nearest to a point of the screen. A click goes through the villagers to the
  // ground behind them, but one on the hero flashes it, and one on the pony or the ground within its reach walks the
  // hero to its side and up into its saddle; so the place is clear of those two on the screen and well away from the
  // pony. The sample then tells where the hero has arrived, which is there, and the stick has room to walk on. Gives
  // how far from the place that was, endless when it did not arrive.
  std::string sentTo;
  const auto walkTowards = [&](int towardsX, int towardsY) {
    const std::vector<double> at = probe.Await(Format(
        "local pony = Probe.Character('pony')\n"
        "if not Probe.IsSettled(2) or not Probe.Grid() or not pony then return end\n"
        "local hero, best, x, y, place = Probe.Hero().transform.position, math.huge\n"
        "local clickable = {Probe.Hero().transform, pony.transform}\n"
        "for column = math.floor(hero.x) - 10, math.floor(hero.x) + 10 do\n"
        "  for row = math.floor(hero.z) - 10, math.floor(hero.z) + 10 do\n"
        "    local ground = Probe.Ground(column, row)\n"
        "    local away = ground and Engine.Vector3.Distance(ground, hero) or 0\n"
        "    local sx, sy, depth = Probe.Screen(ground or hero)\n"
        "    local off = math.abs(sx - {0}) + math.abs(sy - {1})\n"
        "    local hit = away > 3 and away < 10 and column * column + row * row > 16 and off < best and depth > 0 and "
        "sx > 150 and sx < 600\n"
        "      and sy > 130 and sy < 300 and Probe.IsClear(sx, sy, clickable) and Probe.Tap(sx, sy)\n"
        "    if hit and Engine.Vector3.Distance(hit, ground) < 0.3 and Probe.IsBeyondPony(ground) "
        "and "
        "Probe.IsRoomy(column, row, 2) then\n"
        "      best, x, y, place = off, sx, sy, ground\n"
        "    end\n"
        "  end\n"
        "end\n"
        "return x, y, place and place.x, place and place.z",
        towardsX, towardsY));
    sentTo = Format("it was sent to {0}, {1}", at[2], at[3]);
    const size_t clicked = client.GetOutput().size();
    display.Act(Format("mousemove {0} {1} click 1", std::lround(at[0]), std::lround(at[1])));
    const size_t end = client.ReadUntilFrom(clicked, "Ada has walked to ", 120);
    if (end == std::string::npos) return HUGE_VAL;
    const std::string_view output = client.GetOutput();
    const size_t start = output.rfind("Ada has walked to ", end) + std::string_view("Ada has walked to ").size();
    const auto [x, z] = SplitOnce(Trim(output.substr(start, end - start)), ',');
    return std::hypot(ParseNumber<double>(x).value_or(HUGE_VAL) - at[2],
                      ParseNumber<double>(Trim(z)).value_or(HUGE_VAL) - at[3]);
  };
  EXPECT_LT(walkTowards(200, 235), 1.5) << sentTo;
  // The stick walks on for as long as it is held.
  display.Act("mousemove 85 290 mousedown 1 mousemove 85 270 sleep 0.2 mousemove 85 250");
  probe.Await(
      "local at = Probe.Hero().transform.position\n"
      "Probe.state.from = Probe.state.from or at\n"
      "return Engine.Vector3.Distance(at, Probe.state.from) > 1.5");
  const size_t released = client.GetOutput().size();
  display.Act("mouseup 1");
  EXPECT_NE(client.ReadUntilFrom(released, "Ada has walked to", 120), std::string::npos) << "the stick walked nowhere";
  display.Act("mousemove 613 325 click 1");
  ASSERT_THAT(client.ReadUntilNext("The bag is open", 120), HasSubstr("The bag is open"));

  // Restart, which offers the name that was typed again, and walk a few metres.
  display.Act("mousemove 612 25 click 1");
  ASSERT_THAT(client.ReadUntilNext("is in the meadow", 300), HasSubstr("Ada is in the meadow"));
  EXPECT_LT(walkTowards(200, 235), 1.5) << sentTo;
  server.ReadUntil("Ada has logged in");
  EXPECT_THAT(server.ReadUntilNext("has logged in", 60), HasSubstr("Ada has logged in"));

  // The last picture is of the camera at rest behind the hero.
  probe.Await("return Probe.IsSettled(4)");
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
