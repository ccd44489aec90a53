// What the README says of the sample, tried as a player would on a loaded machine: the real client at a few frames a
// second in a window of a virtual display, the real server, real pointer and keys. Each step waits until its outcome
// has been seen, in the console or on the screen, and what it clicks in the world it finds where the thing is now. With
// TAVRINE_PICTURES set to a folder, a screenshot of each claim is kept there.

#include <gmock/gmock.h>
#include <signal.h>

#include "engine/base/text.h"
#include "support/client/sample.h"
#include "support/client/sample_probe.h"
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
/// The damage numbers' art font.
bool IsOrange(Color32 color) { return color.r > 150 && color.r > color.g + 50 && color.r > color.b + 80; }

// Parts of the screen, and where the HUD's things are: it is laid out for the screen, whatever the frame rate.
constexpr Box kSkipLabel{715, 562, 760, 578}, kSkipButton{695, 558, 780, 584}, kBagLabel{715, 532, 760, 548},
    kThumb{92, 488, 108, 504}, kMiddle{200, 150, 600, 450}, kLeft{0, 190, 200, 450},
    kBelowTheDialogue{0, 190, 800, 260}, kNameField{300, 288, 500, 312}, kLoginStatus{300, 428, 500, 446},
    kPlayerCard{60, 18, 190, 58}, kTop{200, 0, 520, 55}, kDialogueWords{286, 96, 570, 150};
/// The dot under the bag's pages that is lit for page `index`, from 0.
constexpr Box PageDot(int index) { return {181 + 20 * index, 455, 194 + 20 * index, 468}; }
/// Where the stick rests, and how far up a drag on it walks.
constexpr int kStickX = 100, kStickY = 497, kStickUp = 37;

/// A standing figure on the screen, from its feet to the top of its head.
struct Figure {
  double feetX, feetY, topX, topY;

  /// The point a share of the way up.
  std::pair<int, int> At(double share) const {
    return {static_cast<int>(std::lround(feetX + (topX - feetX) * share)),
            static_cast<int>(std::lround(feetY + (topY - feetY) * share))};
  }
  /// The box around it, as wide as half its height.
  Box GetBox() const {
    const double height = std::abs(feetY - topY), middle = (feetX + topX) / 2;
    return {static_cast<int>(middle - height / 4), static_cast<int>(std::min(feetY, topY)),
            static_cast<int>(middle + height / 4), static_cast<int>(std::max(feetY, topY))};
  }
  /// How far a point of the screen is from the line from its feet to its top.
  double GetDistance(std::pair<int, int> point) const {
    const double dx = topX - feetX, dy = topY - feetY;
    const double along = std::clamp(
        ((point.first - feetX) * dx + (point.second - feetY) * dy) / std::max(dx * dx + dy * dy, 1.0), 0.0, 1.0);
    return std::hypot(point.first - feetX - dx * along, point.second - feetY - dy * along);
  }
};

std::string Click(std::pair<int, int> point) { return Format("mousemove {0} {1} click 1", point.first, point.second); }

class SampleReadmeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The frame rate of a loaded machine, and a change to the bag's script for the reload to find.
    BuildSample(folder / "tree", [](const Path& sources) {
      const Path startup = sources / "lua/login/lib/startup.lua";
      WriteFile(startup, *ReadTextFile(startup) + Format("Engine.Application.targetFrameRate = {0}\n", kFramesASecond));
      SampleProbe::AddTo(sources);
    });
    server.emplace(Format("exec '{0}' serve {1} --port 0", GetProgram("tavrine-content"), (folder / "tree").native()));
    WriteFile(folder / "settings.json",
              Format(R"({{"queryUrl": "{0}", "isDebug": true}})", Trim(server->ReadUntil("/query"))));
    // The time limit only ends a client that hangs; a slow machine may take many minutes.
    client.emplace(
        Format("{0}exec timeout 1800 '{1}' --size 800x600 --data-dir data --settings settings.json "
               "--lua-dir tree-sources/lua",
               display.GetPrefix(folder.GetPath()), GetProgram("tavrine")));
    probe.emplace(*client, folder.GetPath());
  }

  /// Sends input, after which Await looks for lines.
  void Act(std::string_view input) {
    awaited = client->GetOutput().size();
    display.Act(input);
  }
  /// Waits for the console's next line that holds `line`, after the last input or the line last awaited. Throws Error
  /// when the client ends first, or the line does not come in a few minutes.
  void Await(std::string_view line) {
    const size_t end = client->ReadUntilFrom(awaited, line, 300);
    if (end == std::string::npos) Miss(line);
    awaited = end;
  }
  /// Waits until the screen shows what `shows` tells of, and keeps that picture under `name`. Throws Error when it
  /// does not come.
  void See(std::string_view name, const std::function<bool(const Bitmap&)>& shows, double seconds = 120) {
    const std::optional<Bitmap> seen = display.AwaitScreen(shows, seconds);
    if (!seen) Miss(name);
    Keep(name, *seen);
  }
  void Keep(std::string_view name, const Bitmap& screen) {
    if (const char* pictures = std::getenv("TAVRINE_PICTURES")) {
      WriteFile(Path(pictures) / Format("sample_{0}.png", name), screen.EncodePng());
    }
  }
  /// A few frames later, since the frame that shows a change comes after the console's line of it.
  void Keep(std::string_view name) {
    probe->Await("return Probe.After(3)");
    Keep(name, display.TakeScreenshot());
  }
  [[noreturn]] void Miss(std::string_view what) {
    Keep(Format("{0}_missed", Replace(what, " ", "_")), display.TakeScreenshot());
    // What the sample said meanwhile, which often tells what happened instead.
    std::string said;
    for (const std::string_view line : Split(std::string_view(client->GetOutput()).substr(awaited), '\n')) {
      if (!line.starts_with("Error") && !line.starts_with("Warning") && !line.starts_with("Info")) {
        said.append(line).append("\n");
      }
    }
    throw Error("never seen: {0}\n{1}", what, said);
  }

  /// Where a character stands `height` tall on the screen, once the camera has stopped moving. `object` is Lua.
  Figure Locate(std::string_view object, double height) {
    const std::vector<double> at =
        probe->Await(Format("local feet = ({0}).transform.position\n"
                            "local fx, fy = Probe.Screen(feet)\n"
                            "local tx, ty = Probe.Screen(feet + Engine.Vector3.New(0, {1}, 0))\n"
                            "return Probe.IsSettled(2) and fx, fy, tx, ty",
                            object, height));
    return {at[0], at[1], at[2], at[3]};
  }
  Figure LocateHero() { return Locate("Probe.Hero()", 1.7); }

  /// Whether the hero has lit up.
  static bool IsFlashing(const Bitmap& screen, Box hero) { return Share(screen, hero, IsWhite) > 0.15; }
  /// Clicks the hero, and waits for it to flash. A villager's spark lights it up too, so the click comes once one
  /// has hit and its flash has gone, which leaves some seconds before the next; should the next spark be thrown
  /// before the flash shows after all, it begins again.
  void FlashTheHero(std::string_view name) {
    for (int tries = 0; tries < 3; ++tries) {
      awaited = client->GetOutput().size();
      Await("throws a spark at Ada");
      const Figure hero = LocateHero();
      const auto isFlashing = [&](const Bitmap& screen) { return IsFlashing(screen, hero.GetBox()); };
      See(Format("spark_before_{0}", name), isFlashing);
      if (!display.AwaitScreen([&](const Bitmap& screen) { return !isFlashing(screen); })) Miss("the spark's end");
      Act(Click(hero.At(0.5)));
      See(name, isFlashing);
      if (client->ReadUntilFrom(awaited, "throws a spark at Ada", 0.1) == std::string::npos) return;
    }
    Miss(Format("{0} before the next spark", name));
  }

  const TempFolder folder;
  VirtualDisplay display{800, 600};
  std::optional<Process> server, client;
  std::optional<SampleProbe> probe;
  /// Where Await looks from.
  size_t awaited = 0;
};

TEST_F(SampleReadmeTest, EverySentenceOnTheSampleHoldsAtAFewFramesASecond) {
  // Type a name.
  Await("Waiting for a name");
  Act("mousemove 400 300 click 1 type Ada");
  See("login", [](const Bitmap& screen) { return Count(screen, kNameField, IsWhite) > 10; });
  Act("mousemove 400 346 click 1");
  Await("Ada is in the meadow");

  // The first visit opens with a cutscene once the loading screen has gone, and then points at the bag.
  See("cutscene", [](const Bitmap& screen) {
    return Count(screen, kSkipLabel, IsWhite) >= 5 && Share(screen, kSkipButton, IsDark) > 0.6;
  });
  Await("The guide points at the bag");
  // The villager's words, which came up meanwhile, darken with the rest: their box is darker than its own colour, and
  // none of their letters stays white.
  See("guide", [](const Bitmap& screen) {
    return Share(screen, kThumb, IsDark) > 0.9 && Count(screen, kBagLabel, IsWhite) > 20 &&
           Mean(screen, kDialogueWords).b < 0.16f && Count(screen, kDialogueWords, IsWhite) == 0;
  });

  // Click the player's character and it flashes, on a fresh start too, where it stands near the pony; online, the
  // server's villagers walk about, and one that is near throws a spark at the player every few seconds.
  FlashTheHero("flash");

  // Click the pony to ride it and the rider to get down; the character flashes right after getting down too. The
  // click on the pony is where it is furthest from the character.
  const Figure pony = Locate("Probe.Character('pony')", 1.3), hero = LocateHero();
  std::pair<int, int> onPony = pony.At(0.5);
  for (const double share : {0.2, 0.35, 0.65, 0.8}) {
    if (hero.GetDistance(pony.At(share)) > hero.GetDistance(onPony)) onPony = pony.At(share);
  }
  Act(Click(onPony));
  Await("Ada rides the pony");
  Keep("riding");
  Act(Click(Locate("Probe.Hero()", 1.2).At(0.5)));
  Await("Ada gets down");
  FlashTheHero("flash_after_getting_down");

  // Right-drag to look around, towards the pond; click to walk there, and walkers leave prints on the sand path.
  const Bitmap ahead = display.TakeScreenshot();
  Act("mousemove 300 200 mousedown 3 sleep 0.5 mousemove 360 200 sleep 0.5 mousemove 420 200 sleep 0.5 mouseup 3");
  See("looked_around", [&](const Bitmap& screen) { return Difference(ahead, screen, kLeft) > 0.1f; });
  // The path rings the fountain in the middle of the meadow; the walk ends on it, a few metres away, clear of everyone
  // on the screen and out of the pony's reach, as near its middle as it can.
  const std::vector<double> path = probe->Await(
      "if not Probe.IsSettled(2) then return end\n"
      "local hero = Probe.Hero().transform.position\n"
      "local best, bestX, bestY = math.huge\n"
      "for angle = 0, 350, 10 do\n"
      "  local ground = Probe.Ground(4.5 * math.cos(math.rad(angle)), 4.5 * math.sin(math.rad(angle)))\n"
      "  local x, y, depth = Probe.Screen(ground)\n"
      "  local off = math.abs(x - 400) + math.abs(y - 330)\n"
      "  if depth > 0 and x > 200 and x < 650 and y > 200 and y < 470 and off < best\n"
      "      and Engine.Vector3.Distance(ground, hero) > 4 and Probe.IsClear(x, y) and Probe.IsBeyondPony(ground) "
      "then\n"
      "    best, bestX, bestY = off, x, y\n"
      "  end\n"
      "end\n"
      "return bestX, bestY");
  Act(Format("mousemove {0} {1} click 1", std::lround(path[0]), std::lround(path[1])));
  Await("Ada has walked to");
  Keep("footprints");

  // Drag the stick, to the pond's bank.
  Act(Format("mousemove {0} {1} mousedown 1 mousemove {0} {2} sleep 0.3 mousemove {0} {3}", kStickX, kStickY,
             kStickY - kStickUp / 2, kStickY - kStickUp));
  probe->Await(
      "local hero = Probe.Hero().transform.position\n"
      "return math.sqrt((hero.x - 15) ^ 2 + (hero.z - 9) ^ 2) < 11");
  Act("mouseup 1");
  Await("Ada has walked to");
  Keep("stick");
  // Click the pond to look under its water, near its edge too: the furthest from its middle that the screen shows
  // and a click there finds the bed under the water.
  const std::vector<double> pond = probe->Await(
      "if not Probe.IsSettled(2) then return end\n"
      "local best, bestX, bestY = -1\n"
      "for x = 9, 21, 0.5 do\n"
      "  for z = 3, 15, 0.5 do\n"
      "    local away = math.sqrt((x - 15) ^ 2 + (z - 9) ^ 2)\n"
      "    local ground = away > best and away < 6 and Probe.Ground(x, z)\n"
      "    local sx, sy, depth = Probe.Screen(ground or Engine.Vector3.New(x, 0, z))\n"
      "    local hit = ground and depth > 0 and sx > 150 and sx < 650 and sy > 200 and sy < 470\n"
      "      and Probe.IsClear(sx, sy) and Probe.Tap(sx, sy)\n"
      "    if hit and hit.y < -0.55 and Engine.Vector3.Distance(hit, ground) < 0.5 then\n"
      "      best, bestX, bestY = away, sx, sy\n"
      "    end\n"
      "  end\n"
      "end\n"
      "return bestX, bestY");
  Act(Format("mousemove {0} {1} click 1", std::lround(pond[0]), std::lround(pond[1])));
  Await("The camera dives into the pond");
  probe->Await("return Engine.Camera.main.transform.position.y < -0.6");
  // Blue-green through and through, not the blue of the sky in the surface when the camera looks down at it.
  See("under_water", [](const Bitmap& screen) {
    return std::ranges::all_of(std::array{kTop, kMiddle, kBelowTheDialogue}, [&](Box box) {
      const Color tint = Mean(screen, box);
      return tint.g > 1.25f * tint.r && tint.b > 1.25f * tint.r && tint.b < 1.25f * tint.g;
    });
  });
  // A spark's damage number belongs to the meadow above: under the surface none shows, even one for someone right in
  // front of the camera, whose plate it goes beside.
  probe->Await(
      "local state = Probe.state\n"
      "if not state.plates then\n"
      "  local view, layer = Engine.Camera.main.transform, Engine.SceneObject.Find('GameRoot/UILayer').transform\n"
      "  for index = 0, layer.childCount - 1 do\n"
      "    state.plates = state.plates or layer:GetChild(index):Find('Plates')\n"
      "  end\n"
      "  local someone = Engine.SceneObject.New('Someone')\n"
      "  someone.transform.position = view.position + view.forward * 4 - Engine.Vector3.New(0, 1.9, 0)\n"
      "  local plate = state.plates:GetChild(0).sceneObject:GetComponent(Engine.UI.Text)\n"
      "  require('damage').Show({object = someone, plate = plate}, 42)\n"
      "end\n"
      "for index = 0, state.plates.childCount - 1 do\n"
      "  local child = state.plates:GetChild(index).sceneObject\n"
      "  local text = child.activeSelf and child:GetComponent(Engine.UI.Text)\n"
      "  state.shown = state.shown or text and text.text == '-42'\n"
      "end\n"
      "return state.shown and Probe.After(2) and Engine.Camera.main.transform.position.y < -0.6");
  EXPECT_EQ(Count(display.TakeScreenshot(), kMiddle, IsOrange), 0);
  Await("The camera is back from the pond");

  // Scroll to zoom: the whole view changes at once, far more than it does by itself in a few frames.
  const Bitmap still = display.TakeScreenshot();
  probe->Await(Format("return Probe.After({0})", kFramesASecond));
  const Bitmap near = display.TakeScreenshot();
  const float drift = Difference(still, near, kMiddle);
  Act("click --repeat 8 --delay 100 5");
  See("zoomed_out",
      [&](const Bitmap& screen) { return Difference(near, screen, kMiddle) > std::max(0.06f, 1.5f * drift); });

  // High and Low switch the quality.
  Act("mousemove 638 30 click 1");
  Await("The quality is Low");
  Keep("low");
  Act("mousemove 565 30 click 1");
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
  Act("key F3");
  See("statistics", [&](const Bitmap& screen) { return newlyLight(screen) > 30; });
  Act("key F3");
  See("statistics_hidden", [&](const Bitmap& screen) { return newlyLight(screen) < 5; });
  const Path bag = folder / "tree-sources/lua/game/bag.lua";
  WriteFile(bag, Replace(*ReadTextFile(bag), "\"The bag is open\"", "\"The bag is open, as reloaded\""));
  Act("key F5");
  Await("Reloaded game.bag");

  // The bag pages through a few hundred items, with a quick swipe too.
  Act("mousemove 735 540 click 1");
  Await("The bag is open, as reloaded");
  const auto isOnPage = [](int page) {
    return [page](const Bitmap& screen) {
      return Count(screen, PageDot(page), IsLit) > 20 && Count(screen, PageDot(1 - page), IsLit) == 0;
    };
  };
  See("bag", isOnPage(0));
  Act("mousemove 420 300 mousedown 1 mousemove 350 300 mousemove 250 300 mousemove 180 300 mouseup 1");
  Await("The bag turns to page 2");
  See("bag_page_2", isOnPage(1));

  // Restart boots again, and keeps the name that was typed.
  Act("mousemove 735 30 click 1");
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
