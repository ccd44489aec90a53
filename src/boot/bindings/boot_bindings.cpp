/*
 * Gives the scripts their names for the boot object, the game events, the helper calls and a few
 * hand-bound engine members. BindBoot registers the larger part as one step of LuaBinder::Bind,
 * and ScriptReRegister::Register adds or replaces the hand-bound members. Object names are the one
 * piece of state shared between the two: SetGoName and the name variable both write through
 * SetName, and GetCachedName reads from the same ObjectNames.
 */
#include "assets/materials/material_property_blocks.h"
#include "assets/webgl_base_res.h"
#include "boot/bindings/lua_binder.h"
#include "boot/game_root.h"
#include "boot/loader/report_mgr.h"
#include "boot/webgl_game_engine_event.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/string_pool.h"
#include "core/game_state.h"
#include "core/webgl_logs.h"
#include "diagnostics/kinds/webgl_lua_profile.h"
#include "diagnostics/tools/show_fps.h"
#include "engine/base/crash_report.h"
#include "engine/gfx/shading/material.h"
#include "engine/gfx/shading/shader.h"
#include "engine/lua/lua_list.h"
#include "engine/lua/lua_state.h"
#include "host/page/webgl_js_utility.h"
#include "render/utility/object_names.h"
#include "ui/binding/ui_name_table.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

/// Where profiling builds of the scripts mark their samples; the client does nothing with them.
struct ScriptProfile {};

namespace {

/// An argument that scripts pass and nothing reads.
using Unused = std::optional<LuaRef>;

// The quoted names are what scripts call, odd spellings such as DestoryLoaderView and
// GetBuildVersoin included, so changing one breaks the scripts that use it.
void BindGameRoot(LuaModule& lua) {
  // Members whose arguments already fit are bound directly. The lambdas adapt the rest: those with
  // Unused parameters accept arguments that scripts pass and drop them before the real call, so
  // PreDownloadLuaBundles takes two and forwards none. GetUpdateUrl is offered here although
  // WebGLUpdateUrl provides it.
  lua.Class<GameRoot>("GameRoot")
      .ReadOnly("Instance", &GameRoot::Instance)
      .ReadOnly("sceneTest", [] { return GameRoot::sceneTest; })
      .Function("Restart", &GameRoot::Restart)
      .Function("DestoryLoaderView", &GameRoot::DestoryLoaderView)
      .Function("PreDownloadLuaBundles", [](GameRoot& root, Unused, Unused) { root.PreDownloadLuaBundles(); })
      .Function("DownloadLuaBundles", &GameRoot::DownloadLuaBundles)
      .Function("PreDownloadGameLuaBundles", [](GameRoot& root, Unused, Unused) { root.PreDownloadGameLuaBundles(); })
      .Function("DownloadGameLuaBundles", &GameRoot::DownloadGameLuaBundles)
      .Function("PreDownloadGameScene", [](GameRoot& root, int sceneId, std::string bundleName,
                                           Unused) { root.PreDownloadGameScene(sceneId, bundleName); })
      .Function("WarmShader", &GameRoot::WarmShader)
      .Function("GetPackageVersion", &GameRoot::GetPackageVersion)
      .Function("GetBuildVersoin", &GameRoot::GetBuildVersoin)
      .Function("GetAssetVersion", &GameRoot::GetAssetVersion)
      .Function("GetUpdateUrl", &WebGLUpdateUrl::GetUpdateUrl)
      .Function("GetQueryContent", &GameRoot::GetQueryContent)
      .Function("OnEnterGameScene", &GameRoot::OnEnterGameScene)
      .Function("OnExtendedListCreateSucc", &GameRoot::OnExtendedListCreateSucc)
      .Function("GetDebugTrackback", [](GameRoot& root) { return root.GetScriptEntries().luaGetDebugTrackback(); })
      .Function("SetCrashReportUserID", [](GameRoot&, std::string userId) { CrashReport::SetUserId(userId); })
      .Function("OpenShaderCompileOptimize", [](GameRoot&) { WebGLJSUtility::WebJS_OpenShaderCompileOptimize(); })
      .Function("RequieNeedUseFullPath", &GameRoot::RequieNeedUseFullPath)
      // The scripts call these; the client has nothing to do for them.
      .Function("PruneLuaBundles", [](GameRoot&) {})
      .Function("GameRealExit", [](GameRoot&) {})
      .Function("OnLogin", [](GameRoot&) {})
      .Function("OpenShaderPrecisionOptimize", [](GameRoot&, Unused) {})
      .Function("OnStartRequireExtendedList", [] {})
      // The frame-rate sampler on the boot object's own object, made at the first call.
      .Function("GetFPSSampler", [](GameRoot& root) { return root.GetSceneObject()->GetOrAddComponent<FPSSampler>(); })
      .Function("AddLuaWarning", [](Unused, Unused) {});
}

void BindGameEngineEvent(LuaModule& lua) {
  using Event = WebGLGameEngineEvent;
  // The level is bound to GameState itself, so a script that sets roleLevel changes the value the
  // client holds and not a copy.
  lua.Class<Event>("WebGLGameEngineEvent")
      .Variable("roleLevel", &GameState::roleLevel)
      .Function("OnExcute", &Event::OnExcute)
      .Function("OnSetNowRole", &Event::OnSetNowRole)
      .Function("OnReqRoleLogin", &Event::OnReqRoleLogin)
      .Function("OnRoleInfoAck", &Event::OnRoleInfoAck)
      .Function("OnRequireGameLuaBegin", &Event::OnRequireGameLuaBegin)
      .Function("OnRequireGameLuaEnd", &Event::OnRequireGameLuaEnd)
      .Function("OnRoleLevelUp", &Event::OnRoleLevelUp)
      .Function("OnOpenLoadingSceneView", &Event::OnOpenLoadingSceneView)
      .Function("OnCloseLoadingSceneView", &Event::OnCloseLoadingSceneView)
      .Function("SetIsInFullScreenView", &Event::SetIsInFullScreenView)
      .Function("OnOtherEvent", &Event::OnOtherEvent)
      .Function("LogStep", &Event::LogStep)
      .Function("OnGameStop", &Event::OnGameStop);
}

// Both ways for a script to rename an object come through here, and so through ObjectNames, where
// GetCachedName looks first. Setting the name on the object directly would go around that cache.
void SetName(Object& object, const std::string& name) { ObjectNames::Instance().SetObjectName(object, name); }

void BindScriptCall(LuaModule& lua) {
  // SetGoName and SetTextStr take the number of a string and fetch the text from StringPool, so
  // the text itself is not an argument of the call. IsStealLoadCollecting has a fixed answer,
  // whatever the client is doing.
  lua.Module("ScriptCall")
      .Function("SetGoName", [](SceneObject& object, int id) { SetName(object, StringPool::LuaStringById(id)); })
      .Function("SetTextStr", [](Text& text, int id) { text.SetText(StringPool::LuaStringById(id)); })
      .Function("SetIsUseLuaLogLimit", &WebGLLogs::SetIsUseLuaLogLimit)
      .Function("SetIsUseSharedPropertyBlock",
                [](bool isOn) { MaterialPropertyBlocks::isUseSharedProperytBlock = isOn; })
      .Function("IsStealLoadCollecting", [] { return false; })
      .Function("SetLoadUpdateLoopInHighPriority",
                [](int priority) { ScriptCall::loadUpdateLoopInHighPriority = priority; })
      .Function("SetDonotDestroyGoAndAttach", &WebGLBaseRes::SetDonotDestroyGoAndAttach);
}

// Turns a null reference into an error worded in the manner of Lua's own complaint about indexing
// nil. Callers get a plain reference and need no test of their own.
Object& RequireNamed(const Ref<Object>& object) {
  if (!object) throw Error("attempt to index name on a nil value");
  return *object;
}

/// A destroyed object keeps its name for as long as the cache does.
std::string GetCachedName(Ref<Object> object) {
  // The lookup goes by id and does not touch the object, so it must come before any test for null;
  // testing first would lose the names of destroyed objects.
  const std::string* name = ObjectNames::Instance().FindObjectName(object.GetId());
  // Only a name that is not cached needs the living object, and only then does a null one throw.
  return name ? *name : ObjectNames::Instance().GetObjectName(RequireNamed(object));
}

}  // namespace

// This only registers names and calls nothing on the boot object, so the reference writer can run
// it without one.
void BindBoot(LuaState& lua) {
  BindGameRoot(lua);
  BindGameEngineEvent(lua);
  BindScriptCall(lua);
  lua.Module("WebGLEmbedLuaProfile")
      .Function("Profile", &WebGLEmbedLuaProfile::Profile)
      .Function("Report", &WebGLEmbedLuaProfile::Report)
      .Function("GetCacheSize", &WebGLEmbedLuaProfile::GetCacheSize)
      .Function("ReportAssetInfo", &WebGLEmbedLuaProfile::ReportAssetInfo)
      .Function("ReportSceneObjectInfo", &WebGLEmbedLuaProfile::ReportSceneObjectInfo)
      .Function("ReportBundleInfo", &WebGLEmbedLuaProfile::ReportBundleInfo);
  lua.Module("ReportMgr").Function("Step", &ReportMgr::Step).Function("GetDeviceID", &ReportMgr::GetDeviceID);
  // The module is named after the .NET namespace, with the element type joined to the class name
  // by an underscore.
  BindList<std::string>(lua.Module("System.Collections.Generic"), "List_string");
}

// The game's state gets these twice, from GameRoot::CreateLoaders and again at the end of
// LuaBinder::Bind, so each registration here must bear being repeated.
void ScriptReRegister::Register(LuaState& lua) {
  // Reading and writing differ for a destroyed object: its cached name can still be read, but
  // setting a name needs the object and throws without it.
  lua.Module("Engine").Class<Object>("Object").Variable(
      "name", &GetCachedName, [](Ref<Object> object, std::string name) { SetName(RequireNamed(object), name); });
  // Scripts can construct one and call both methods, so sample marks left in them run without
  // effect.
  lua.Class<ScriptProfile>("ScriptProfile")
      .Constructor<>()
      .Function("AddProfileBeginSample", [](std::string_view) {})
      .Function("AddProfileEndSample", [] {});
  lua.Class<UINameTable>("UINameTable").Function("Find", &UINameTable::Find);
  // BindPair is registered beside UINameTable, not inside it, so scripts reach it by its short
  // name.
  lua.Class<UINameTable::BindPair>("BindPair").Variable("Name", &UINameTable::BindPair::Name);
}

}  // namespace tavrine
