// The sample with profiling switched on: the real client in a window of a virtual display, the development server
// keeping the reports, and real clicks on the profile panel.

#include <gmock/gmock.h>
#include <signal.h>

#include <filesystem>
#include <regex>

#include "engine/base/text.h"
#include "support/client/sample.h"
#include "support/client/virtual_display.h"

namespace tavrine {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

TEST(SampleProfile, AWalkIntoTheMeadowEndsInReportsOfWhatWasLoadedAndMade) {
  const TempFolder folder;
  BuildSample(folder / "tree");
  // Ended in time, so that a report that never comes fails the test rather than stalling it.
  Process server(
      Format("exec timeout 240 '{0}' serve {1} --port 0", GetProgram("tavrine-content"), (folder / "tree").native()));
  const std::string query(Trim(server.ReadUntil("/query")));
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}", "reportUrl": "{1}/profile/report",
                                                  "useProfile": true}})",
                                             query, query.substr(0, query.size() - 6)));
  // At the size that the panel is laid out for, so that its parts lie where its template puts them.
  const VirtualDisplay display(1334, 750);
  Process client(Format("{0}exec timeout 240 '{1}' --size 1334x750 --data-dir data --settings settings.json",
                        display.GetPrefix(folder.GetPath()), GetProgram("tavrine")));

  ASSERT_THAT(client.ReadUntil("Waiting for a name"), HasSubstr("Waiting for a name"));
  display.Act("mousemove 666 376 click 1 type Ada");
  display.Act("mousemove 666 454 click 1");
  ASSERT_THAT(client.ReadUntil("Maren is here"), HasSubstr("Maren is here"));
  // The panel's toggle stands at the middle of the top edge, clear of the player's portrait at the top left: the grey
  // of its box is there, and none of it lies over the portrait.
  const auto isToggleBox = [](Color32 color) {
    return std::max({std::abs(color.r - 232), std::abs(color.g - 232), std::abs(color.b - 232)}) <= 6;
  };
  const auto countToggleBox = [&](const Bitmap& screen, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += isToggleBox(VirtualDisplay::At(screen, x, y));
    }
    return count;
  };
  const Bitmap hud = display.TakeScreenshot();
  EXPECT_GT(countToggleBox(hud, 607, 8, 637, 38), 800);
  EXPECT_EQ(countToggleBox(hud, 20, 16, 112, 108), 0);
  // The panel's toggle, then its first button.
  display.Act("mousemove 622 23 click 1");
  display.Act("sleep 1 mousemove 94 65 click 1");
  const Path reports = folder / "tree-reports";
  ASSERT_THAT(server.ReadUntil("_reports.txt"), HasSubstr((reports / "_reports.txt").native()));
  kill(client.GetId(), SIGTERM);
  ASSERT_THAT(client.Finish(), testing::StartsWith("exit 0"));

  const auto read = [&](std::string_view name) { return ReadTextFile(reports / name).value_or(""); };
  // The HUD made once and a name plate for each of the five others and the pony; their bundle cached and in use.
  EXPECT_THAT(read("_go.csv"), HasSubstr("\nhud.template, uis/view/hud, 1, High, "));
  EXPECT_THAT(read("_go.csv"), HasSubstr("\nplate.template, uis/view/hud, 6, High, "));
  EXPECT_THAT(read("_ab.csv"), ContainsRegex("\nuis/view/hud, 1, [1-9][0-9]*, [0-9.]+, [0-9.]+, True\n"));
  EXPECT_THAT(read("_asset.csv"), ContainsRegex("\ndusk.png, uis/rawimages, [0-9.]+, RGBA32, -, 1, "));
  // The game's scripts downloaded with their sizes, and the meadow's load among the loads.
  const std::string downloads = read("_download.csv");
  std::smatch row;
  ASSERT_TRUE(std::regex_search(downloads, row,
                                std::regex("\n[0-9]+, (lzmas/profile/lua_game_brotli_[0-9a-f]+), [0-9.]+, [0-9.]+, "
                                           "[0-9]+, ([0-9.]+), Normal, ")))
      << downloads;
  EXPECT_EQ(row[2].str(), Format("{0:0.0}", std::filesystem::file_size(folder / "tree" / row[1].str()) / 1024.0));
  EXPECT_THAT(read("_load.csv"), HasSubstr(", 【Event】OnLoadScene map_meadow_main, -, "));
  EXPECT_THAT(read("_fps_graph.csv"), ContainsRegex("\n[0-9]+\\.[0-9],"));
  const std::string combined = read("_reports.txt");
  for (const char* part : {"【CPU性能】\n平均帧率: [1-9]",
                           "【Memory】\n内存峰值：Reserve:[1-9][0-9.]*, Managed:[0-9.]+, "
                           "Graphic:[1-9][0-9.]*, Lua:[0-9.]*[1-9]",
                           "【ErrorLog】", "【Res-AssetBundle】", "【Res-Asset】", "【Download】", "【Load】",
                           "【Res-SceneObject】", "【Scene】", "【UI】", "【Login】"}) {
    EXPECT_THAT(combined, ContainsRegex(part));
  }
}

}  // namespace
}  // namespace tavrine
