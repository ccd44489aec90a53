// What the README says of the sample, tried as a player would on a loaded machine: the real client at a few frames a
// second in a window of a virtual display, the real server, real pointer and keys. Each step waits until its outcome
// has been seen, in the console or on the screen. With TAVRINE_PICTURES set to a folder, a screenshot of each claim is
// kept there.

#include <gmock/gmock.h>
#include <signal.h>

#include <thread>

#include "engine/base/text.h"
#include "support/client/sample.h"
#include "support/client/virtual_display.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr int kFramesASecond = 4;

/// Pixels from the top left of the 800 x 600 screen, the right and bottom edges left out.
struct Box {
  int left, top, right, bottom;
};

int Count(const Bitmap& screen, Box box, bool (*is)(Color32)) {
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) count += is(VirtualDisplay::At(screen, x, y));
  }
  return count;
}
double Share(const Bitmap& screen, Box box, bool (*is)(Color32)) {
  return static_cast<double>(Count(screen, box, is)) / ((box.right - box.left) * (box.bottom - box.top));
}
Color Mean(const Bitmap& screen, Box box) {
  Color sum;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) sum = sum + VirtualDisplay::At(screen, x, y).ToColor();
  }
  return sum * (1.f / static_cast<float>((box.right - box.left) * (box.bottom - box.top)));
}
/// How much two pictures differ within a box, from 0 to 1.
float Difference(const Bitmap& a, const Bitmap& b, Box box) {
  float sum = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const Color one = VirtualDisplay::At(a, x, y).ToColor(), other = VirtualDisplay::At(b, x, y).ToColor();
      sum += (std::abs(one.r - other.r) + std::abs(one.g - other.g) + std::abs(one.b - other.b)) / 3;
    }
  }
  return sum / static_cast<float>((box.right - box.left) * (box.bottom - box.top));
}

bool IsWhite(Color32 color) { return color.r > 200 && color.g > 200 && color.b > 200; }
bool IsLit(Color32 color) { return color.r > 200 && color.g > 160 && color.b < 140; }
bool IsLight(Color32 color) { return color.r > 120 && color.g > 140 && color.b > 120; }
bool IsDark(Color32 color) { return std::max({color.r, color.g, color.b}) < 90; }

// Where things are, from the opening shot's last view, which the follow camera goes on from: it looks at a point
// above the hero's head in the middle of the screen, whatever its distance, and turns only when told to.
constexpr Box kHero{378, 310, 422, 400}, kSkipLabel{715, 562, 760, 578}, kSkipButton{695, 558, 780, 584},
    kBagLabel{715, 532, 760, 548}, kThumb{92, 488, 108, 504}, kMiddle{200, 150, 600, 450}, kLeft{0, 190, 200, 450},
    kBelowTheDialogue{0, 190, 800, 260}, kNameField{300, 288, 500, 312}, kLoginStatus{300, 428, 500, 446},
    kPlayerCard{60, 18, 190, 58}, kTop{200, 0, 520, 55};
/// The dot under the bag's pages that is lit for page `index`, from 0.
constexpr Box PageDot(int index) { return {181 + 20 * index, 455, 194 + 20 * index, 468}; }
constexpr std::string_view kOnHero = "mousemove 400 345 click 1";

class SampleReadmeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The frame rate of a loaded machine, and a change to the bag's script for the reload to find.
    BuildSample(folder / "tree", [](const Path& sources) {
      const Path startup = sources / "lua/login/lib/startup.lua";
      WriteFile(startup, *ReadTextFile(startup) + Format("Engine.Application.targetFrameRate = {0}\n", kFramesASecond));
    });
    server.emplace(Format("exec '{0}' serve {1} --port 0", GetProgram("tavrine-content"), (folder / "tree").native()));
    WriteFile(folder / "settings.json",
              Format(R"({{"queryUrl": "{0}", "isDebug": true}})", Trim(server->ReadUntil("/query"))));
    client.emplace(
        Format("{0}exec timeout 500 '{1}' --size 800x600 --data-dir data --settings settings.json "
               "--lua-dir tree-sources/lua",
               display.GetPrefix(folder.GetPath()), GetProgram("tavrine")));
  }

  /// Waits for the console's next line that holds `line`. Throws Error when the client ends first, or is silent for
  /// a minute.
  void Await(std::string_view line) {
    if (!Contains(client->ReadUntilNext(line, 60), line)) Miss(line);
  }
  /// Waits until the screen shows what `shows` tells of, and keeps that picture under `name`. Throws Error when it
  /// does not come.
  void See(std::string_view name, const std::function<bool(const Bitmap&)>& shows, double seconds = 30) {
    const std::optional<Bitmap> seen = display.AwaitScreen(shows, seconds);
    if (!seen) Miss(name);
    Keep(name, *seen);
  }
  void Keep(std::string_view name, const Bitmap& screen) {
    if (const char* pictures = std::getenv("TAVRINE_PICTURES")) {
      WriteFile(Path(pictures) / Format("sample_{0}.png", name), screen.EncodePng());
    }
  }
  /// A moment later, since the frame that shows a change comes after the console's line of it.
  void Keep(std::string_view name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000 / kFramesASecond));
    Keep(name, display.TakeScreenshot());
  }
  [[noreturn]] void Miss(std::string_view what) {
    Keep(Format("{0}_missed", Replace(what, " ", "_")));
    throw Error("never seen: {0}", what);
  }
  /// Whether the hero has lit up.
  static bool IsFlashing(const Bitmap& screen) { return Share(screen, kHero, IsWhite) > 0.15; }
  /// Clicks the hero, and waits for it to flash. A villager's spark lights it up too, so the click waits until one has
  /// hit and its flash has gone, which leaves a few seconds before the next.
  void FlashTheHero(std::string_view name) {
    Await("throws a spark at Ada");
    See(Format("spark_before_{0}", name), IsFlashing);
    if (!display.AwaitScreen([](const Bitmap& screen) { return !IsFlashing(screen); })) Miss("the spark's end");
    display.Act(kOnHero);
    See(name, IsFlashing, 3);
  }

  const TempFolder folder;
  VirtualDisplay display{800, 600};
  std::optional<Process> server, client;
};

TEST_F(SampleReadmeTest, EverySentenceOnTheSampleHoldsAtAFewFramesASecond) {
  // Type a name.
  Await("Waiting for a name");
  display.Act("mousemove 400 300 click 1 type Ada");
  See("login", [](const Bitmap& screen) { return Count(screen, kNameField, IsWhite) > 10; });
  display.Act("mousemove 400 346 click 1");
  Await("Ada is in the meadow");

  // The first visit opens with a cutscene once the loading screen has gone, and then points at the bag.
  See("cutscene", [](const Bitmap& screen) {
    return Count(screen, kSkipLabel, IsWhite) >= 5 && Share(screen, kSkipButton, IsDark) > 0.6;
  });
  Await("The guide points at the bag");
  See("guide", [](const Bitmap& screen) {
    return Share(screen, kThumb, IsDark) > 0.9 && Count(screen, kBagLabel, IsWhite) > 20;
  });

  // Click the player's character and it flashes, on a fresh start too, where it stands near the pony; online, the
  // server's villagers walk about, and one that is near throws a spark at the player every few seconds.
  FlashTheHero("flash");

  // Click the pony to ride it and the rider to get down; the character flashes right after getting down too.
  display.Act("mousemove 590 420 click 1");
  Await("Ada rides the pony");
  Keep("riding");
  display.Act("mousemove 400 400 click 1");
  Await("Ada gets down");
  FlashTheHero("flash_after_getting_down");

  // Right-drag to look around, towards the pond; click to walk there, and walkers leave prints on the sand path.
  const Bitmap ahead = display.TakeScreenshot();
  display.Act(
      "mousemove 300 200 mousedown 3 sleep 0.5 mousemove 360 200 sleep 0.5 mousemove 420 200 sleep 0.5 "
      "mouseup 3");
  See("looked_around", [&](const Bitmap& screen) { return Difference(ahead, screen, kLeft) > 0.1f; });
  display.Act("mousemove 520 330 click 1");
  Await("Ada has walked to");
  Keep("footprints");

  // Drag the stick, to the pond's bank.
  display.Act("mousemove 100 497 mousedown 1 mousemove 100 480 sleep 0.3 mousemove 100 460 sleep 1.5 mouseup 1");
  Await("Ada has walked to");
  Keep("stick");

  // Click the pond to look under its water, near its edge too.
  display.Act("mousemove 652 424 click 1");
  Await("The camera dives into the pond");
  // Blue-green through and through, not the blue of the sky in the surface when the camera looks down at it.
  See("under_water", [](const Bitmap& screen) {
    return std::ranges::all_of(std::array{kTop, kMiddle, kBelowTheDialogue}, [&](Box box) {
      const Color tint = Mean(screen, box);
      return tint.g > 1.25f * tint.r && tint.b > 1.25f * tint.r && tint.b < 1.25f * tint.g;
    });
  });
  Await("The camera is back from the pond");

  // Scroll to zoom: the whole view changes at once, far more than it does by itself in a moment.
  const Bitmap still = display.TakeScreenshot();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const Bitmap near = display.TakeScreenshot();
  const float drift = Difference(still, near, kMiddle);
  display.Act("click --repeat 8 --delay 100 5");
  See("zoomed_out",
      [&](const Bitmap& screen) { return Difference(near, screen, kMiddle) > std::max(0.06f, 1.5f * drift); });

  // High and Low switch the quality.
  display.Act("mousemove 638 30 click 1");
  Await("The quality is Low");
  Keep("low");
  display.Act("mousemove 565 30 click 1");
  Await("The quality is High");

  // F3 shows the statistics, and F5 reloads a script edited since the game started.
  const Bitmap before = display.TakeScreenshot();
  const auto newlyLight = [&](const Bitmap& screen) {
    int count = 0;
    for (int y = kPlayerCard.top; y < kPlayerCard.bottom; ++y) {
      for (int x = kPlayerCard.left; x < kPlayerCard.right; ++x) {
        count += IsLight(VirtualDisplay::At(screen, x, y)) && !IsLight(VirtualDisplay::At(before, x, y));
      }
    }
    return count;
  };
  // Their lines cross the player's card.
  display.Act("key F3");
  See("statistics", [&](const Bitmap& screen) { return newlyLight(screen) > 30; });
  display.Act("key F3");
  See("statistics_hidden", [&](const Bitmap& screen) { return newlyLight(screen) < 5; });
  const Path bag = folder / "tree-sources/lua/game/bag.lua";
  WriteFile(bag, Replace(*ReadTextFile(bag), "\"The bag is open\"", "\"The bag is open, as reloaded\""));
  display.Act("key F5");
  Await("Reloaded game.bag");

  // The bag pages through a few hundred items, with a quick swipe too.
  display.Act("mousemove 735 540 click 1");
  Await("The bag is open, as reloaded");
  const auto isOnPage = [](int page) {
    return [page](const Bitmap& screen) {
      return Count(screen, PageDot(page), IsLit) > 20 && Count(screen, PageDot(1 - page), IsLit) == 0;
    };
  };
  See("bag", isOnPage(0));
  display.Act("mousemove 420 300 mousedown 1 mousemove 350 300 mousemove 250 300 mousemove 180 300 mouseup 1");
  Await("The bag turns to page 2");
  See("bag_page_2", isOnPage(1));

  // Restart boots again, and keeps the name that was typed.
  display.Act("mousemove 735 30 click 1");
  Await("Waiting for a name");
  // "Entering as Ada in 6", and then in fewer.
  See("login_again", [](const Bitmap& screen) { return Count(screen, kLoginStatus, IsWhite) > 20; });
  Await("Ada is in the meadow");
  See("second_visit", [](const Bitmap& screen) { return Share(screen, kThumb, IsLight) > 0.9; });

  kill(client->GetId(), SIGTERM);
  const std::string outcome = client->Finish();
  ASSERT_THAT(outcome, testing::StartsWith("exit 0"));
  // Each of those clicks on the character was on the character alone.
  EXPECT_EQ(outcome.find("Ada rides the pony"), outcome.rfind("Ada rides the pony"));
  EXPECT_THAT(outcome, Not(HasSubstr("Wanderer")));
}

}  // namespace
}  // namespace tavrine
