// The developer tools inside the booted client: the console hands its line to the scripts and keeps its history, the
// hot update reloads what changed below the Lua folder, and the statistics panel reads the pools' own counts.

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>

#include "assets/loading/scene_objects.h"
#include "assets/pools/attach_point_pools.h"
#include "assets/pools/kept_meshes.h"
#include "assets/pools/typed_pools.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/scene_loads.h"
#include "diagnostics/tools/developer_gm.h"
#include "diagnostics/tools/developer_hotupdate.h"
#include "diagnostics/tools/scene_driver.h"
#include "diagnostics/tools/show_fps.h"
#include "engine/base/text.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "support/builder/sources.h"
#include "support/client/client_test.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class DeveloperTools : public ClientTest {
 protected:
  DeveloperTools() {
    // A development window forwards the GUI's key events to the console.
    Gui::Add(this, [] {
      if (Gui::GetCurrentEvent().type == GuiEvent::Type::KeyUp) DeveloperGm::OnKeyUp();
    });
  }
  ~DeveloperTools() override {
    Gui::Remove(this);
    DeveloperGm::Reset();
    DeveloperHotupdate::Reset();
    DeveloperHotupdate::luaDir = DeveloperHotupdate::GetDefaultLuaDir();
  }

  void Press(KeyCode key) {
    Input::PushKey(key, true);
    RunFrames();
    Input::PushKey(key, false);
    RunFrames(2);
  }
  void Execute(const std::string& line) {
    DeveloperGm::SetGmContent(line);
    Press(KeyCode::Return);
  }
};

TEST_F(DeveloperTools, TheConsoleHandsItsLineToTheScriptsAndKeepsItsHistoryAcrossARestart) {
  Boot({{kStartup,
         "commands = {} function ExecuteGm(text) commands[#commands + 1] = text end function GameUpdate() end"}});
  Execute("add gold 5");
  Execute("add gold 5");
  Execute("heal");
  Execute("");
  // A repeated line is one entry but runs each time; an empty one is remembered and not run.
  EXPECT_EQ(Lua("return table.concat(commands, ',')"), "add gold 5,add gold 5,heal");
  EXPECT_THAT(DeveloperGm::historyList, ElementsAre("add gold 5", "heal", ""));

  Lua("GameRoot.Instance:Restart()");
  RunFrames(2);
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  Press(KeyCode::UpArrow);
  EXPECT_EQ(DeveloperGm::GetGmContent(), "heal");
  Press(KeyCode::UpArrow);
  Press(KeyCode::UpArrow);
  EXPECT_EQ(DeveloperGm::GetGmContent(), "add gold 5");
  Press(KeyCode::DownArrow);
  Press(KeyCode::Return);
  EXPECT_EQ(Lua("return table.concat(commands, ',')"), "heal");

  // A new process reads the history that the preferences kept; the empty line was never stored.
  DeveloperGm::Reset();
  EXPECT_EQ(DeveloperGm::GetLastGm(), "heal");
  EXPECT_THAT(DeveloperGm::historyList, ElementsAre("add gold 5", "heal", "heal"));
}

TEST_F(DeveloperTools, AHotUpdateReloadsTheChangedFileAndOnlyThatOne) {
  Boot({{kStartup, R"(
    reloaded = {}
    function ExecuteHotUpdate(name)
      reloaded[#reloaded + 1] = name
      local file = io.open(DeveloperHotupdate.luaDir .. "/" .. name:gsub("%.", "/") .. ".lua")
      local source = file:read("*a")
      file:close()
      assert(loadstring(source, name))()
    end
    function GameUpdate() end)"}});
  const TempFolder sources;
  DeveloperHotupdate::luaDir = (sources / "Lua").native();
  const auto write = [&](const std::string& path, const std::string& text) {
    std::filesystem::create_directories((sources / "Lua" / path).parent_path());
    WriteFile(sources / "Lua" / path, text);
  };
  write("ui/main.lua", "shown = 1");
  write("game/hud.lua", "hud = 1");
  write("odd.lua.d/x.lua", "odd = 1");
  write("ui/upper.LUA", "error('never')");
  write("ui/main.lua.bak", "error('never')");
  DeveloperHotupdate::CacheAllFileModifyTime();
  DeveloperHotupdate::StartHotupdate();
  EXPECT_EQ(Lua("return #reloaded"), "0");
  EXPECT_THAT(TakeLog(), testing::Contains("Hotupdate Fail"));

  write("ui/main.lua", "shown = 2");
  std::filesystem::last_write_time(
      sources / "Lua/ui/main.lua",
      std::filesystem::last_write_time(sources / "Lua/ui/main.lua") + std::chrono::seconds(1));
  DeveloperHotupdate::StartHotupdate();
  EXPECT_EQ(Lua("return table.concat(reloaded, ',') .. ' ' .. shown"), "ui.main 2");

  // What the scripts reloaded under a module's name keeps that name, but its errors name its file.
  // Each edit is stamped a second after the last, since a file system's clock may not move between two writes.
  auto stamp = std::filesystem::last_write_time(sources / "Lua/ui/main.lua");
  const auto edit = [&](const std::string& text) {
    write("ui/main.lua", text);
    std::filesystem::last_write_time(sources / "Lua/ui/main.lua", stamp += std::chrono::seconds(1));
  };
  edit("shown = 3\nfunction Broken() local t return t.x end");
  DeveloperHotupdate::StartHotupdate();
  EXPECT_EQ(Lua("return debug.getinfo(Broken).source"), "ui.main");
  EXPECT_THAT([&] { Lua("Broken()"); },
              testing::ThrowsMessage<Error>(testing::StartsWith("ui/main.lua:2: attempt to index local 't'")));
  edit("shown = = 4");
  EXPECT_THAT([&] { DeveloperHotupdate::StartHotupdate(); },
              testing::ThrowsMessage<Error>(testing::HasSubstr("ui/main.lua:1: unexpected symbol near '='")));

  // At first sight every file counts as changed, named from the folder down; ".lua" goes wherever it stands.
  DeveloperHotupdate::Reset();
  std::vector<std::string> names;
  DeveloperHotupdate::GetNeedUpdateList(names);
  EXPECT_THAT(names, UnorderedElementsAre("ui/main", "game/hud", "odd.d/x"));
}

/// The figure after a label of the panel's text, at the place given: "go:3/9/9" has 9 at place 1.
int Figure(const std::string& text, const std::string& label, int place = 0) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  const std::string rest = text.substr(at + label.size());
  const std::vector<std::string_view> parts = Split(Split(rest, ',')[0], '/');
  return ParseNumber<int>(Trim(parts.at(place))).value_or(-1);
}

TEST_F(DeveloperTools, TheStatisticsPanelShowsThePoolsOwnCounts) {
  Boot({{kStartup, "function GameUpdate() end"},
        {"pics/0.png", MakePng(kWhite)},
        {"pics/1.png", MakePng(kBlack)},
        {"yard/yard.scene", R"({"children": [{"name": "yard"}]})"}});
  const Ref<ShowFPS> panel = SceneObject::Create("panel")->AddComponent<ShowFPS>();
  TexturePools& textures = TexturePools::Instance();
  std::vector<AssetLease<Texture>> held;
  for (const char* name : {"0.png", "1.png"}) {
    ASSERT_TRUE(RunUntil(
        [&] { return static_cast<bool>(textures.TryGetOrLoadTexture("pics", name, LoadPriority::Normal, false)); }));
    held.push_back(textures.TryGetOrLoadTexture("pics", name, LoadPriority::Normal, false));
  }
  bool isOpen = false;
  SceneLoads::LoadScene("yard", "yard", LoadSceneMode::Additive, [&](bool ok) { isOpen = ok; });
  ASSERT_TRUE(RunUntil([&] { return isOpen; }));
  // An afterimage's snapshot of a pose is a mesh of the panel's too.
  const Ref<SkinnedRenderer> body = SceneObject::Create("body")->AddComponent<SkinnedRenderer>();
  body->mesh = Mesh::GetCube();
  Ref<Mesh> snapshot;
  const int bakeId = BakeMeshPools::Instance().GetBakeMesh(body, snapshot);
  ASSERT_TRUE(snapshot);

  // Of all pools, only the attach points' waits for a bundle now.
  ASSERT_TRUE(AttachPointPools::Instance().TryLoadData("pics", "0.png", LoadPriority::Normal, false));

  const std::string text = panel->BuildText();
  const SceneObjects::Counts instances = SceneObjects::GetCounts();
  EXPECT_EQ(Figure(text, "atexture:"), textures.assetCount + SpritePools::Instance().assetCount) << text;
  EXPECT_GE(textures.assetCount, 2);
  EXPECT_EQ(Figure(text, "template:"), TemplatePools::Instance().GetTemplateCount()) << text;
  EXPECT_EQ(Figure(text, "\ngo:", 1), instances.goCount) << text;
  EXPECT_EQ(Figure(text, "ab:"), WebGLBundleCache::totals.totalAbCount) << text;
  EXPECT_GT(WebGLBundleCache::totals.totalAbCount, 0);
  EXPECT_EQ(Figure(text, "download:", 2), WebGLLoadUtility::downloadedAsstetBundleCount) << text;
  EXPECT_EQ(Figure(text, "amesh:"), MeshPools::Instance().assetCount + BakeMeshPools::Instance().GetMeshCount())
      << text;
  EXPECT_EQ(BakeMeshPools::Instance().GetMeshCount(), 1);
  // Every load counts once: the pools' assets, the scenes opened and the bundles fetched.
  EXPECT_EQ(Figure(text, ", io:"), WebGLAssetPools::totalPoolLoadAssetTimes + SceneLoads::GetLoadSceneTimes() +
                                       WebGLLoadUtility::totaDownloadCount)
      << text;
  EXPECT_GE(SceneLoads::GetLoadSceneTimes(), 1);
  EXPECT_GT(SceneLoads::GetLoadSceneSize(), 0);
  EXPECT_EQ(Figure(text, "wait:", 1), 1) << text;

  // Peaks stay when the counts fall.
  held.clear();
  textures.Destroy();
  const std::string later = panel->BuildText();
  EXPECT_EQ(Figure(later, "atexture:"), SpritePools::Instance().assetCount);
  EXPECT_EQ(Figure(later, "atexture:", 1), Figure(text, "atexture:", 1));
  BakeMeshPools::Instance().ReleaseBakeMesh(bakeId);
}

TEST_F(DeveloperTools, ScriptsGetTheBootObjectsSamplerAndHearItsRate) {
  Boot({{kStartup, R"(
    local sampler = GameRoot.Instance:GetFPSSampler()
    sampler.SamplePeriod = 0.25
    sampler.FPSEvent = function(fps) rate = fps end
    function GameUpdate() end)"}});
  ASSERT_TRUE(RunUntilLua("rate ~= nil"));
  EXPECT_EQ(Lua("return rate"), "60");
  EXPECT_EQ(Lua("return GameRoot.Instance:GetFPSSampler().SamplePeriod"), "0.25");
}

TEST_F(DeveloperTools, TheSceneDriverLeavesTheGameAloneAndTheStandInsAnswerScripts) {
  Boot({{kStartup, "function GameUpdate() end"}});
  const Ref<SceneObject> holder = SceneObject::Create("driver");
  holder->AddComponent<SceneDriver>();
  RunFrames();
  EXPECT_FALSE(holder);
  EXPECT_EQ(SceneDriver::GetAnimatorOCPath("4102001.template"), "TestController/Role/4102_ Controller");
  EXPECT_EQ(Lua("return tostring(EditorResourceMgr.LoadLevelSync('scenes/a', 'a', 0)), "
                "RuntimeGUIMgr.Instance:GetGameSpeed(), "
                "tostring(RuntimeGUIMgr.Instance:IsGUIOpening())"),
            "false -1 false");
  EXPECT_EQ(Lua("local handle = WriteHandle.New() handle:Stop() return 'stopped'"), "stopped");
}

}  // namespace
}  // namespace tavrine
