/*
 * Boots the client against the fixture's content server and checks it mostly from outside: by what
 * Lua snippets return, what gets logged and which requests the server has recorded. A test gives
 * the server its sources and faults, lets the boot finish, then moves time on by frames, since
 * scripts, downloads and restarts make progress there. Taking the log also empties it, so each
 * check covers just what came after the one before. Static settings and Lua globals are shared
 * state: a restart gives the scripts a new Lua state, while some statics are put back by hand.
 */
#include <gmock/gmock.h>
#include <malloc.h>

#include "assets/loading/scene_objects.h"
#include "boot/bindings/lua_binder.h"
#include "boot/loader/lua_pack_pipeline.h"
#include "boot/loader/preload_queue.h"
#include "boot/loader/webgl_loader.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_lua_confuse.h"
#include "core/game_state.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/shading/shader.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"
#include "host/webgl_plat_setting.h"
#include "support/client/client_test.h"

namespace tavrine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Fault = HttpServer::Fault;

using Scripts = ClientTest;
using LuaPacks = ClientTest;
using SoftRestart = ClientTest;

TEST_F(Scripts, FindTheirLibrariesGlobalsAndModuleTree) {
  // The string pool file records whether print_error existed when it ran, which shows that it runs
  // ahead of the libraries. The startup script asks for its view under a folder that does not
  // exist, so the lookup must go by the file's name alone.
  Boot({{"lua/login/login_strpool.lua", "strings = print_error == nil and 'before the libraries'"},
        {"lua/login/views/LoginView.lua", "return 'view'"},
        {kStartup, "view = require('any.folder.LoginView')"}});
  // Each pair is a Lua expression list and its results joined by spaces. Some figures show the
  // rules at the edges: 'a😀' counts 3 because the emoji takes two UTF-16 units; RShift(-8, 65)
  // gives -4 because the count wraps at 64 to 1 and the sign is kept; LongLongToLuaNumber joins a
  // high and a low half, so ffffffff and fffffffe make -2. The last pair depends on the startup
  // script having read LoginView already: 'loginview' is another module name to require, so the
  // loader is asked again and has nothing left to give.
  const std::pair<const char*, const char*> cases[] = {
      {"strings, view, GAME_ASSETBUNDLE, PLATFORM_ANDROID", "before the libraries view true true"},
      {"struct.pack('>I2', 0x4142), bit.bor(1, 2), require('cjson').decode('[5]')[1]", "AB 3 5"},
      {"(require('cjson.safe').decode('{')), (require('mime.core').b64('a'))", "nil YQ=="},
      {"create_cfg_ud({__index = {hp = 3}}).hp, type(create_cfg_ud({})), (pcall(create_cfg_ud, 1))",
       "3 userdata false"},
      {"GameRoot.GetPackageVersion(), GameRoot.GetBuildVersoin(), GameRoot.Instance.name", "20240508 V2 GameRoot"},
      {"GameLayers.Default, GameLayers.Role > 0, (pcall(function() GameLayers.Role = 1 end))", "0 true false"},
      {"MD52.GetMD5(''), MD5.GetMD5FromString(''), StringUtil.GetCharacterCount('a😀')",
       "d41d8cd98f00b204e9800998ecf8427e 3649838548 3"},
      {"LuaUInt64.ToString(LuaUInt64.Or(LuaUInt64.FromString('18446744073709551614'), LuaUInt64.FromString('1')))",
       "18446744073709551615"},
      {"LuaUInt64.ToString(LuaUInt64.FromString('x')), (pcall(LuaUInt64.ToString, 'short'))", "0 false"},
      {"LuaUInt64.RShift(-8, 65), LuaUInt64.DAnd(6, 3), LuaUInt64.LongLongToLuaNumber(0xffffffff, 0xfffffffe)",
       "-4 2 -2"},
      {"ScriptProfile.New() ~= nil, (pcall(ScriptProfile.New, 1))", "true false"},
      // Most classes sit at the root whatever their namespace; a nested callback type has a module of its own.
      {"type(Scheduler), type(SceneObjects), type(LoadPriority), Tavrine.Scheduler", "table table table nil"},
      {"type(Tavrine.EventTriggerListener.PointerEventDelegate), EventTriggerListener.PointerEventDelegate",
       "function nil"},
      {"type(SrpEngine.WebGL.BaseNetClient.ReceiveDelegate), BaseNetClient.ReceiveDelegate", "function nil"},
      {"type(UINameTable.Find), type(UINameTable.GetBindPair)", "function function"},
      // Each script can be read once.
      {"(pcall(require, 'loginview'))", "false"},
  };
  for (const auto& [expression, result] : cases) EXPECT_EQ(Lua(Format("return {0}", expression)), result) << expression;
}

TEST_F(Scripts, SeeMembersUnderTheContentsNewNamesFromTheFirstBoot) {
  Boot({{"content.json", R"({"renames": {"GetPackageVersion": "a1", "name": "a2", "GameRoot": "a3"}})"}});
  // Renames reach members, static or not, but not the class's own global: GameRoot keeps its name,
  // and a3 stays nil although the content lists it.
  EXPECT_EQ(Lua("return GameRoot.a1(), GameRoot.Instance.a2, a3"), "20240508 GameRoot nil");
}

TEST_F(Scripts, NameObjectsThroughTheCacheAndTheStringRing) {
  Boot();
  // SetGoName takes an id in place of a string, so LuaStringToId has to put the text into the ring
  // first. The second name is read before that call, to show that a plain assignment is seen as
  // well.
  EXPECT_EQ(Lua(R"(local object = Engine.SceneObject.New('first')
                   object.name = 'second'
                   local second = object.name
                   ScriptCall.SetGoName(object, StringPool.LuaStringToId('third'))
                   return second, object.name)"),
            "second third");
  // The object called 'third' had its name read by the snippet above, whereas no script ever reads
  // the name of 'unread'. That difference decides what the two checks below get.
  Lua("known, unknown = Engine.SceneObject.Find('third'), Engine.SceneObject.New('unread')");
  for (const char* name : {"third", "unread"}) DestroyImmediate(SceneObject::Find(name));
  // The native object is gone, so this answer can come only from the name cached by the earlier
  // read. Without such a read, the access raises an error, as the next check shows.
  EXPECT_EQ(Lua("return known.name"), "third");
  EXPECT_THAT(Lua("return pcall(function() return unknown.name end)"),
              HasSubstr("attempt to index name on a nil value"));
}

TEST_F(Scripts, AreCalledInOrderEachFrameAndHearOfFocusAndPause) {
  // The beats are tables made callable through __call, and the others are plain functions. A note
  // gets a '-' only when its argument is exactly false, so losing focus reads 'focus-' and pausing
  // with true reads 'pause'.
  Boot({{kStartup, R"(
      calls = {}
      local function note(name) return function(value) calls[#calls + 1] = name .. (value == false and '-' or '') end end
      local function beat(name) return setmetatable({}, {__call = note(name)}) end
      UpdateBeat, LateUpdateBeat, FixedUpdateBeat = beat('update'), beat('late'), beat('fixed')
      GameUpdate, GameFocus, GamePause = note('game'), note('focus'), note('pause')
      function GetLuaProfileName() return 'title' end
      function GetLuaMemoryInfo() return 1.5, 2 end)"}});
  // The frames of the boot have left notes already; they are dropped so that the list holds one
  // frame.
  Lua("calls = {}");
  // A frame as long as one fixed step makes the fixed beat run once, so it appears once in the
  // expected order.
  RunFrames(1, Time::fixedDeltaTime);
  FrameLoop::SetFocus(false);
  FrameLoop::SetPaused(true);
  EXPECT_EQ(Lua("return unpack(calls)"), "fixed update game late focus- pause");
  EXPECT_EQ(GameRoot::Instance->GetReportTitle(), "title");
  EXPECT_EQ(GameRoot::Instance->GetScriptEntries().luaMemoryInfo(), std::tuple(1.5f, 2.f));
  // The startup script defines nothing that gives a level, and the entry then answers 0 instead of
  // failing.
  EXPECT_EQ(GameRoot::Instance->GetScriptEntries().luaGetMainRoleLevel(), 0);
}

TEST_F(Scripts, AnErrorInGameUpdateEndsOneFrameStepAndIsThenOnlyLogged) {
  // The fault waits for a global that is set later, so the boot itself runs through without an
  // error.
  Boot({{kStartup, "function GameUpdate() if broken then error('boom') end end"}});
  Lua("broken = true");
  RunFrames(1);
  // The first failing frame surfaces as one exception. The ten frames after it must add no further
  // exception, only tagged errors, and three of those rather than one for each frame.
  EXPECT_THAT(TakeLog(LogLevel::Exception), ElementsAre(HasSubstr("boom")));
  RunFrames(10);
  EXPECT_THAT(TakeErrors(), testing::AllOf(testing::SizeIs(3), testing::Each(HasSubstr("[Lua报错]"))));
}

TEST_F(Scripts, ABrokenEntryFileOrStringModuleIsLoggedAndTheClientRunsOn) {
  // The startup script fails on its last statement, after both functions are defined. GameUpdate
  // is still called each frame, but GameFocus is not, which is why the results below are 'true'
  // and 'nil'.
  Serve({{"lua/login/login_strpool.lua", "error('no strings')"},
         {kStartup, "function GameUpdate() updated = true end function GameFocus() focused = true end error('boom')"}});
  Launch();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  FrameLoop::SetFocus(true);
  EXPECT_EQ(Lua("return updated, focused"), "true nil");
  EXPECT_THAT(TakeErrors(), testing::IsSupersetOf({HasSubstr("no strings"), HasSubstr("boom")}));
}

TEST_F(Scripts, CannotAddASecondBootObject) {
  Boot({{kStartup, "frames = 0 function GameUpdate() frames = frames + 1 end"}});
  const Ref<GameRoot> running = GameRoot::Instance;
  // One attempt goes onto the scene object that already carries the boot object and one onto a
  // fresh one, so the guard cannot depend on where the component is added.
  Lua(R"(first = GameRoot.Instance.sceneObject:AddComponent(GameRoot)
         second = Engine.SceneObject.New('another'):AddComponent(GameRoot))");
  RunFrames(3);
  EXPECT_EQ(GameRoot::Instance, running);
  // Scripts see a removed component as null, not nil. The frame count shows that the first boot
  // object went on driving the scripts meanwhile.
  EXPECT_EQ(Lua("return first, second, frames > 2"), "null null true") << "both were removed";
  EXPECT_THAT(TakeErrors(), testing::AllOf(testing::SizeIs(2), testing::Each(HasSubstr("a boot object runs already"))));
  // The guard must let go of the old boot object during a restart, or the new one would be refused
  // like the two above.
  running->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt) << "the restart makes a boot object of its own";
  EXPECT_NE(GameRoot::Instance, running);
}

TEST_F(Scripts, WithoutABeatTableTheDriverIsGivenUp) {
  Serve({{kStartup, "LateUpdateBeat = nil function GameUpdate() updated = true end"}});
  Launch();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  RunFrames(3);
  // Three frames run but the missing table is reported once, so the driver is not tried again.
  // GameUpdate stays uncalled too, although its own function exists.
  EXPECT_THAT(TakeLog(LogLevel::Exception), ElementsAre(HasSubstr("Lua table LateUpdateBeat not exists")));
  EXPECT_EQ(Lua("return updated"), "nil");
}

TEST_F(Scripts, TellTheGameStateWhichTheRestartForgets) {
  Boot();
  // The login sets level 5, profession 2 and sex 1, and the increment then makes the level 6. The
  // last call spells a step in lower case and must leave the earlier step in place, so step names
  // are matched by case.
  Lua(R"(WebGLGameEngineEvent.OnReqRoleLogin(5, 2, 1)
         WebGLGameEngineEvent.roleLevel = WebGLGameEngineEvent.roleLevel + 1
         WebGLGameEngineEvent.OnExcute('LoginStep_StartGame')
         WebGLGameEngineEvent.OnExcute('loginstep_entergamescene'))");
  EXPECT_EQ(std::tuple(GameState::roleLevel, GameState::roleProf, GameState::roleSex), std::tuple(6, 2, 1));
  EXPECT_EQ(GameState::loginStepAction, GameState::LoginStepAction::LoginStep_StartGame);
  GameRoot::Instance->Restart();
  // No frame runs between the restart and this check: the state is reset within the call, before
  // the next boot begins.
  EXPECT_EQ(GameState::roleProf, -1);
}

TEST_F(Scripts, WarmEachShaderOnce) {
  Boot();
  const Ref<Material> material = MakeMaterial(kWhite);
  // Three calls, two log lines. The null collection fails, its 'True False' telling that the
  // collection was null and the material was not. The first real collection warms the shader, and
  // the second says nothing because that shader is done.
  for (const Ref<VariantCollection>& collection : {{}, New<VariantCollection>(), New<VariantCollection>()}) {
    GameRoot::Instance->WarmShader(collection, material);
  }
  EXPECT_THAT(TakeErrors(), ElementsAre("WarmShader Fail,  True False", "WarmShader Succ Engine/Unlit"));
}

TEST_F(Scripts, LearnWhereTheirFilesComeFromAndKeepTheirSwitches) {
  Boot();
  EXPECT_EQ(Lua("return GameRoot.Instance:RequieNeedUseFullPath()"), "false");
  // The answer is the opposite of this flag and is worked out at each call, so a change shows at
  // once. The flag is static and is therefore set back before the test goes on.
  WebGLLuaConfuse::isReadLuaInAssetBundle = false;
  EXPECT_EQ(Lua("return GameRoot.Instance:RequieNeedUseFullPath()"), "true");
  WebGLLuaConfuse::isReadLuaInAssetBundle = true;
  Lua("ScriptCall.SetLoadUpdateLoopInHighPriority(5)");
  EXPECT_EQ(ScriptCall::loadUpdateLoopInHighPriority, 5);

  GameRoot::SetIsCollectGraphicMem(true);
  EXPECT_TRUE(GameRoot::isCollectGraphicMem && GameRoot::isShowGraphicWindow);
  // IsLuaFileExist says true even for a name that none of the sources has, so its answer does not
  // promise that a later require will succeed.
  EXPECT_TRUE(GameRoot::IsLuaFileExist("nowhere.lua") && GameRoot::IsUseAndroid64());
  EXPECT_FALSE(GameRoot::Instance->IsReleasableCfg(1) || GameRoot::Instance->IsLua53());
  EXPECT_EQ(GameRoot::GetEditorTimeStamp(), 0);
  std::vector<std::string> outcomes;
  GameRoot::UploadCallBack(true, "sent",
                           [&](bool ok, const std::string& text) { outcomes.push_back(Format("{0} {1}", ok, text)); });
  // An empty callback is allowed: the result is dropped, and the list keeps its single entry.
  GameRoot::UploadCallBack(false, "unheard", {});
  EXPECT_THAT(outcomes, ElementsAre("True sent"));
}

TEST_F(Scripts, ReportFilesTravelToTheReportAddressAndFailWithoutOne) {
  // The setting has to be adjusted before the boot, which is when the client takes the report
  // address from it.
  adjustSetting = [&](WebGLPlatSetting& setting) { setting.reportUrl = content->server.GetUrl("/files"); };
  Boot();
  content->server.Serve("/files", "kept");
  content->server.Serve("/files/a.txt", "stored");
  std::vector<std::string> outcomes;
  const auto note = [&](bool ok, const std::string& text) { outcomes.push_back(Format("{0} {1}", ok, text)); };
  GameRoot::Instance->UploadFile("a.txt", "the content", "application/txt", note);
  GameRoot::Instance->DownLoadFile("a.txt", note);
  // Both transfers above have started with the old address and still succeed; only the upload
  // after this line finds none and fails with a message that names the file.
  GameRoot::ReportUrl.clear();
  GameRoot::Instance->UploadFile("b.txt", "", "application/txt", note);
  // The callbacks write into a local list by reference, so the test waits for all three before it
  // ends. Transfers may finish in either order, hence the unordered comparison.
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 3; }));
  EXPECT_THAT(outcomes, testing::UnorderedElementsAre("True kept", "True stored",
                                                      "False [GameRoot] UploadFile失败，没有指点上报地址, b.txt"));
  EXPECT_THAT(content->server.GetRequests("/files?game_id=gi92_yd_jna").at(0).body, HasSubstr("the content"));
}

// Scripts spread over five packs, with helpers in the startup script. Two packs hold a shared.lua,
// and the scripts of misc and gamecfg leave a note when they run, which places that moment among
// the progress figures. take() hands over the notes and resets both notes and done, so each
// request is judged by itself.
const Sources kPacks = {
    {"lua/login/shared.lua", "return 'login'"},
    {"lua/login/unread.lua", "return 1"},
    {"lua/xinshou/guide.lua", "return 'guide'"},
    {"lua/misc/game_strpool.lua", "note('strings')"},
    {"lua/gamecfg/items.lua", "note('items')"},
    {"lua/game/shared.lua", "return 'game'"},
    {"lua/login/lib/startup.lua", R"(
        notes = {}
        function note(value) notes[#notes + 1] = tostring(value) end
        function finish(ok) note(ok) done = true end
        function take() local taken = notes notes, done = {}, false return unpack(taken) end)"},
};

TEST_F(LuaPacks, ArriveInOrderWithProgressAndServeTheirScripts) {
  Boot(kPacks);
  Lua("GameRoot.Instance:DownloadLuaBundles(note, finish)");
  ASSERT_TRUE(RunUntilLua("done"));
  // Two progress figures and the final result. The guide script can be required as soon as its
  // pack is in.
  EXPECT_EQ(Lua("return require('guide'), take()"), "guide 1 1 true");

  Lua("GameRoot.Instance:DownloadGameLuaBundles(note, finish)");
  ASSERT_TRUE(RunUntilLua("done"));
  // Progress climbs to 1 twice, and the scripts' notes fall into the second climb: the strings run
  // before its 0.5 and the items before its 0.75. In steps of a quarter, starting at 0.5 leaves
  // one quarter done beforehand, which fits the xinshou pack that the first request brought and
  // that is not fetched again.
  EXPECT_EQ(Lua("return take()"), "0.5 0.75 1 strings 0.5 items 0.75 1 true");
  EXPECT_EQ(content->server.CountRequests("lua_xinshou"), 1);

  // The two module names end in the same file name. The first require uses up the login pack's
  // copy, so the second moves on to the one in the game pack.
  EXPECT_EQ(Lua("return require('a.shared'), require('b.shared')"), "login game");
  // Entering the game scene gives up the login pack's scripts, so one that was never read can no
  // longer be required.
  EXPECT_EQ(Lua("GameRoot.OnEnterGameScene() return (pcall(require, 'unread'))"), "false");
  EXPECT_THAT(TakeErrors(),
              Contains("[LuaBundleLoader] ReadFile, 不存在luaAbItem unread.lua , lzmas/lua_login_brotli, unread"));
}

TEST_F(LuaPacks, ServeNothingToAScriptThatOutlivesTheRestart) {
  Boot(kPacks);
  // Restart returns to the snippet that called it, so the old Lua state is still running when it
  // calls require. The loader has let its bundles go by then and must refuse with an error, not
  // read from them.
  EXPECT_EQ(Lua("GameRoot.Instance:Restart() return (pcall(require, 'unread'))"), "false");
  EXPECT_THAT(
      TakeErrors(),
      Contains("[LuaBundleLoader] ReadFile, AB已被释放，无法再请求加载 unread.lua , lzmas/lua_login_brotli,  unread"));
}

TEST_F(LuaPacks, OneThatCannotBeFetchedFailsThisAndEveryLaterRequest) {
  Boot(kPacks);
  content->server.Inject("lua_gamecfg", Fault::Corrupt);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Lua("GameRoot.Instance:DownloadGameLuaBundles(nil, finish)");
    ASSERT_TRUE(RunUntilLua("done"));
    EXPECT_EQ(Lua("return take()"), "false");
  }
  // Counted over both requests, the fetches stop at eight: a pack that keeps arriving damaged is
  // retried a limited number of times and then reported as failed.
  EXPECT_EQ(content->server.CountRequests("lua_gamecfg"), 8);
}

TEST_F(LuaPacks, AListWithoutTheFirstOneFailsEveryRequestAtOnce) {
  // The list names only the misc pack, so the others that a request needs cannot be found in it.
  WebGLAssetBundleManifest::luaAbList = {{std::string(LuaBundleLoader::kMiscLuaLzmaName), "", 0}};
  LoadSession session;
  LuaBundleLoader loader({});
  LuaPackPipeline packs(session, loader);
  packs.CreateLuaAssetBundleItems();
  std::vector<bool> answers;
  const auto note = [&](bool ok) { answers.push_back(ok); };
  packs.LoadLuaLzmaBundles({}, note, true);
  packs.Preload(note, false);
  packs.DeCompressLuaLzmaBundles({}, note, true);
  // No frame has run since the calls, so all three have answered before returning. A caller must
  // be ready for its callback to come from inside the call.
  EXPECT_THAT(answers, ElementsAre(false, false, false));
  // The list is static and would otherwise be found by the tests that follow.
  WebGLAssetBundleManifest::luaAbList.clear();
}

TEST_F(LuaPacks, ComeFromTheProfilingBuildsWhenProfilingIsOpen) {
  adjustSetting = [](WebGLPlatSetting& setting) { setting.useProfile = true; };
  Boot(kPacks);
  Lua("GameRoot.Instance:DownloadGameLuaBundles(nil, finish)");
  ASSERT_TRUE(RunUntilLua("done"));
  // The game request brings the guide's pack along although nobody asked for it before. 'items' is
  // absent from the notes, so with profiling open the gamecfg scripts are not run in advance as
  // they are in the test of progress above.
  EXPECT_EQ(Lua("return require('guide'), take()"), "guide strings true");
  // One fetch for each of the five packs in kPacks, the login pack of the boot included.
  EXPECT_EQ(content->server.CountRequests("/lzmas/profile/lua_"), 5);
}

TEST_F(LuaPacks, PreloadStepsRunOneAtATimeByRankAndSurviveFailure) {
  Serve({{"content.json", R"({"packs": {"login_baseres": ["a"], "game_baseres": ["b"], "game_attachres": ["c"]}})"},
         {"a/a.txt", "a"},
         {"b/b.txt", "b"},
         {"c/c.txt", "c"},
         {"font_ttfs/f.txt", "f"},
         {"town/t.txt", "t"}});
  // The stalled login resources keep the queue busy, so that further steps can be added while none
  // of them can start.
  content->server.Inject("login_baseres", Fault::Stall, 1);
  content->server.Inject("font_ttfs", Fault::NotFound);
  Launch();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  content->server.ClearRequests();

  bool hasGameBase = false;
  GameRoot::Instance->RegisterGameBaseLzmaLoadSuccCallback([&] { hasGameBase = true; });
  // The scene is asked for first and the Lua packs second, the reverse of the order expected
  // below, so passing needs the rank and not the order of arrival.
  Lua("GameRoot.Instance:PreDownloadGameScene(1, 'town', 'Town') GameRoot.Instance:PreDownloadLuaBundles(nil, nil)");
  RunFrames(20);
  EXPECT_THAT(content->server.GetRequests("brotli"), IsEmpty());
  content->server.Release();
  ASSERT_TRUE(RunUntil([&] { return content->server.CountRequests("/town_") > 0; }));
  EXPECT_TRUE(hasGameBase);

  std::vector<std::string> order;
  // Cuts each path at its last underscore, so that '/town_' and whatever follows it becomes
  // '/town' and can be compared by name.
  for (const auto& request : content->server.GetRequests("_"))
    order.push_back(request.path.substr(0, request.path.rfind('_')));
  // Only neighbours are merged. Repeated tries for the missing font count as one step, while a
  // step that came back later would still show up twice.
  order.erase(std::unique(order.begin(), order.end()), order.end());
  EXPECT_THAT(order, ElementsAre("/lzmas/lua_xinshou_brotli", "/lzmas/game_baseres_brotli", "/font_ttfs",
                                 "/lzmas/game_attachres_brotli", "/town"));
}

TEST_F(LuaPacks, LoginCutscenesArePreloadedOneAfterTheOtherUntilTheStepIsCancelled) {
  Boot({{"cuts/first/first.template", "{}"},
        {"cuts/second/second.template", "{}"},
        {"cuts/third/third.template", "{}"},
        {"town/t.txt", "t"}});
  // The second cutscene hangs, which holds the step halfway: the first is done, and the third has
  // not been asked for.
  content->server.Inject("/cuts/second_", Fault::Stall);
  content->server.ClearRequests();
  PreloadQueue& preloads = GameRoot::Instance->GetLoader().GetPreloads();
  preloads.loginCgs = {"cuts/first", "cuts/second", "cuts/third"};
  preloads.AddPreloadStep(PreloadQueue::PreLoadStepType::LoginCgAB);
  Lua("GameRoot.Instance:PreDownloadGameScene(1, 'town', 'Town')");
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() == 1; }));
  RunFrames(10);
  EXPECT_EQ(content->server.CountRequests("/cuts/first_"), 1);
  EXPECT_EQ(content->server.CountRequests("/town_"), 0) << "one step at a time";

  // The step is cancelled while its second download still hangs. Releasing the download first
  // would let the step go on to the third cutscene.
  preloads.StopPreloadStep(PreloadQueue::PreLoadStepType::LoginCgAB);
  content->server.Release();
  ASSERT_TRUE(RunUntil([&] { return content->server.CountRequests("/town_") > 0; }));
  // A few more frames, so that a late request for the third cutscene would have time to appear.
  RunFrames(20);
  EXPECT_EQ(content->server.CountRequests("/cuts/third_"), 0) << "cancelled";
}

TEST_F(SoftRestart, WorksFromInsideAnyCallbackAndStopsTheScriptsOnce) {
  // Both ways out of GameStop are tested at once: it logs and then raises, and the restart must go
  // on regardless. restart() calls Restart twice and then uses the Scheduler, so a repeated call
  // has to be harmless and the old state must stay usable until the callback returns.
  Boot({{"lua/gamecfg/a.lua", "if inConfig then restart() end"}, {"lua/gamecfg/b.lua", ""}, {kStartup, R"(
            function GameStop() print_error('stopped') error('in GameStop') end
            function GameUpdate() assert(not restarted, 'called after its stop') if inUpdate then restart() end end
            function restart()
              restarted = true
              GameRoot.Instance:Restart()
              GameRoot.Instance:Restart()
              Scheduler.Clear()
            end)"}});
  // Each entry restarts from another place: GameUpdate, two beats, a scheduled call, a progress
  // callback, a config script being run, and the answer to a web request.
  for (const char* trigger : {
           "inUpdate = true",
           "setmetatable(UpdateBeat, {__call = restart})",
           "setmetatable(LateUpdateBeat, {__call = restart})",
           "Scheduler.Delay(restart)",
           "GameRoot.Instance:DownloadGameLuaBundles(restart, function() error('completed after the stop') end)",
           "inConfig = true GameRoot.Instance:DownloadGameLuaBundles(nil, nil)",
           "UtilEngine.RequestGet(GameRoot.GetUpdateUrl(), restart, 10)",
       }) {
    SCOPED_TRACE(trigger);
    const Ref<GameRoot> old = GameRoot::Instance;
    old->StopEvent = [] { throw Error("in StopEvent"); };
    Lua(trigger);
    // The reference turns empty once the old boot object is destroyed, which happens some time
    // after Restart returns.
    ASSERT_TRUE(RunUntil([&] { return !old; }));
    ASSERT_EQ(AwaitBoot(), std::nullopt);
    const auto errors = TakeErrors();
    // Exactly one of each: the second Restart call must not run the stop handlers again, and the
    // exception from either handler must not keep the other from running.
    EXPECT_THAT(errors, Contains(HasSubstr("stopped")).Times(1));
    EXPECT_THAT(errors, Contains(HasSubstr("in GameStop")).Times(1));
    EXPECT_THAT(errors, Contains(HasSubstr("in StopEvent")).Times(1));
    // Matches the texts of the two calls that must not come, 'called after its stop' and
    // 'completed after the stop'.
    EXPECT_THAT(errors, Contains(HasSubstr(" after ")).Times(0));
    // The old scripts set this global to true, so nil shows that the new ones run in a state of
    // their own.
    EXPECT_EQ(Lua("return restarted"), "nil");
    EXPECT_EQ(Scenes::FindComponents<GameRoot>().size(), 1u);
  }
}

TEST_F(SoftRestart, EndsTheScriptsRoutinesInItsFirstHalf) {
  Boot({{kStartup, R"(Engine.Routine.Start(function()
                        while true do Engine.Routine.WaitFrames(1) print_error('a routine of the old scripts') end
                      end))"}});
  // Makes sure that the routine really runs before the restart, as its silence afterwards would
  // otherwise prove nothing.
  RunFrames(2);
  ASSERT_THAT(TakeErrors(), Contains(HasSubstr("old scripts")));
  GameRoot::Instance->Restart();
  // Fewer than the next boot takes to run its scripts.
  RunFrames(3);
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("old scripts")).Times(0));
}

TEST_F(SoftRestart, WorksAtEveryFrameOfTheBoot) {
  Serve();
  Launch();
  for (int frames = 0; frames < 30; ++frames) {
    const Ref<GameRoot> old = GameRoot::Instance;
    // The predicate counts down as it is asked: with frames at 2 it sees 2, 1 and 0, and holds at
    // the third call. Round 0 restarts without waiting.
    int left = frames;
    ASSERT_TRUE(RunUntil([&] { return left-- == 0; }));
    old->Restart();
    // Waits only until the next boot object exists, not until its boot is done, so the next round
    // can interrupt that boot one frame later than this one did.
    ASSERT_TRUE(RunUntil([&] { return !old && GameRoot::Instance; }));
  }
  EXPECT_EQ(AwaitBoot(), std::nullopt);
}

TEST_F(SoftRestart, EndsThePoolsInstancesThatHaveNoParent) {
  Boot({{"props/crate.template", "{}"}});
  Ref<SceneObject> made;
  SceneObjects::Create(
      "props", "crate.template", false, [&](int, Ref<SceneObject> go) { made = go; }, LoadPriority::High);
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(made); }));
  // The instance survives a change of scene, so loading scenes alone would not end it; the restart
  // has to do so itself.
  ASSERT_TRUE(Scenes::IsKeptAcrossLoads(*made));
  GameRoot::Instance->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_FALSE(made) << "nothing in the new life could release it";
}

TEST_F(SoftRestart, KeepsTheShadersThatTheCodeFindsByName) {
  const auto expectFound = [] {
    for (const char* name : {"UI/Effect", "UI/SpriteMesh", "Game/PostEffect/GaussianBlur"}) {
      EXPECT_TRUE(Shader::Find(name)) << name;
    }
  };
  Boot();
  // Checked before the restart too, so that a failure afterwards can be blamed on the restart.
  expectFound();
  GameRoot::Instance->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  expectFound();
}

TEST_F(SoftRestart, FiftyTimesWithWorkInFlightLeavesMemoryFlat) {
  Boot(
      {{"misc/bundle/ballast.txt", std::string(1 << 20, 'x')}, {"lua/game/big.lua", "--" + std::string(1 << 20, 'x')}});
  // Neither of these transfers can finish by itself, so each round's restart finds one request
  // unanswered and one pack partly received.
  content->server.Inject("/slow", Fault::Stall);
  content->server.Inject("lua_gamecfg", Fault::StallMidway);
  std::vector<int64_t> bytes;
  std::vector<size_t> objects;
  for (int round = 0; round < 50; ++round) {
    // Each round leaves callbacks behind that hold a string of 100000 bytes, so a Lua state kept
    // alive by one of them shows in the memory figures. If one is called after all, its error
    // contains 'outlived'.
    Lua(R"(local ballast = string.rep('x', 100000)
           local function late() return function() error(#ballast .. ' outlived its state') end end
           UtilEngine.RequestGet(GameRoot.GetUpdateUrl() .. '/slow', late(), 60)
           UtilEngine.TweenTo(function() end, 0, 1, 100)
           Scheduler.Delay(late(), 0.5)
           GameRoot.Instance:DownloadGameLuaBundles(nil, late()))");
    // Between 0 and 4 frames of 10 ms, so the restarts hit different moments. At most 0.04 s pass,
    // well short of the 0.5 s delay and the tween's 100.
    RunFrames(round % 5, 0.01);
    GameRoot::Instance->Restart();
    ASSERT_EQ(AwaitBoot(), std::nullopt);
    ASSERT_THAT(TakeErrors(), Contains(HasSubstr("outlived")).Times(0));
    // The server's record of requests would grow with the rounds and could pass for growth of the
    // client.
    content->server.ClearRequests();
    // The driver holds on to what it has not drawn yet.
    GraphicsDevice::Finish();
    bytes.push_back(Memory::GetReserved());
    objects.push_back(GetAllObjects().size());
  }
  // Objects are compared exactly, with round 5 as the base because the first rounds may still fill
  // caches. Memory compares the lowest of rounds 5 to 14 with the lowest of the last ten.
  EXPECT_EQ(objects.back(), objects[5]);
  // Transfers on other threads come and go, so the lowest readings are compared.
  const int64_t growth =
      std::ranges::min(std::span(bytes).last(10)) - std::ranges::min(std::span(bytes).subspan(5, 10));
  RecordProperty("growth", ToText(growth));
  // The limit is 262144 bytes. One leaked string of 100000 bytes a round would add about 3.5
  // million over the 35 rounds between the two windows.
  EXPECT_LT(growth, 256 << 10);
}

TEST_F(SoftRestart, HandsTheLargeBuffersOfEachVisitBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitiser's allocator keeps a heap of its own";
#endif
  // Large beside what a visit keeps on its first run, so that the heap's own growth does not count.
  constexpr size_t kBallast = 16 << 20;
  // Each visit fetches and unpacks the large bundle, and lets its buffers go once it has read it.
  Serve({{"misc/bundle/ballast.txt", std::string(kBallast, 'x')}});
  Memory::Trim();
  // Read after the content is served and the heap trimmed, so the server's own copy of the ballast
  // is not charged to the visits.
  const size_t before = mallinfo2().arena;
  Launch();
  // Repeated visits matter: by default glibc raises its mmap threshold when it frees a mapped
  // block, so a buffer that was mapped on one visit can come from the heap on a later one, where
  // arena counts it.
  for (int visit = 0; visit < 4; ++visit) {
    if (visit > 0) GameRoot::Instance->Restart();
    ASSERT_EQ(AwaitBoot(), std::nullopt);
    Memory::Trim();
    // The bytes that the heap spans, free or not: what the freed buffers leave in it stays with the process.
    EXPECT_LT(mallinfo2().arena - before, kBallast) << "visit " << visit;
  }
}

}  // namespace
}  // namespace tavrine
