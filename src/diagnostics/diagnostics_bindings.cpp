/*
 * Registers the developer tools with the Lua module, so that scripts can reach them by name.
 * BindDiagnostics is the entry point and passes one module on to four helpers, each for one group
 * of tools. A class lands in that module itself or in a named submodule such as
 * "SrpEngine.Analyze", so the strings here are what scripts depend on: renaming a C++ member
 * leaves scripts alone, changing a string breaks them. Entries bind a member directly, or go
 * through a lambda where arguments or results need adapting.
 */
#include "diagnostics/diagnostics_bindings.h"

#include "diagnostics/tools/developer_host.h"
#include "diagnostics/tools/developer_hotupdate.h"
#include "diagnostics/tools/editor_stubs.h"
#include "diagnostics/tools/particle_test.h"
#include "diagnostics/tools/scene_driver.h"
#include "diagnostics/tools/show_fps.h"
#include "engine/scene/async_operation.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

using Mode = EditorResourceMgr::LoadSceneMode;
/// The type that a script names, which a loader of nothing has no use for.
using Unused = std::optional<LuaRef>;

// The lambdas adapt what a script passes: LoadObject takes a third argument, the type, and drops
// it, so two-argument and three-argument calls load the same asset.
void BindStubs(const LuaModule& lua) {
  lua.Class<EditorResourceMgr>("EditorResourceMgr")
      .Function("LoadObject", [](std::string bundleName, std::string assetName,
                                 Unused) { return EditorResourceMgr::LoadObject(bundleName, assetName); })
      .Function("LoadLevelSync",
                [](std::string bundleName, std::string assetName, int mode) {
                  // The mode comes from Lua as a plain integer and is cast without a range check,
                  // so the numbers scripts use must stay in step with the values of LoadSceneMode.
                  return EditorResourceMgr::LoadLevelSync(bundleName, assetName, static_cast<Mode>(mode));
                })
      .Function("LoadLevelAsync",
                [](std::string bundleName, std::string assetName, int mode) {
                  return EditorResourceMgr::LoadLevelAsync(bundleName, assetName, static_cast<Mode>(mode));
                })
      .Function("CacheOrginalInstanceMapping", &EditorResourceMgr::CacheOrginalInstanceMapping)
      .Function("SweepOriginalInstanceIdMap", &EditorResourceMgr::SweepOriginalInstanceIdMap);
  // The singleton base is registered under a name of its own in the "Tavrine" submodule, before
  // the class that names it as its base.
  lua.Module("Tavrine").Class<Singleton<RuntimeGUIMgr>>("Singleton_RuntimeGUIMgr").ReadOnly("Instance", [] {
    return Unowned(RuntimeGUIMgr::Instance());
  });
  // Naming Singleton<RuntimeGUIMgr> as the base ties this class to the entry above, which holds
  // "Instance"; the manager's own entry lists just its two queries.
  lua.Class<RuntimeGUIMgr, Singleton<RuntimeGUIMgr>>("RuntimeGUIMgr")
      .Function("IsGUIOpening", &RuntimeGUIMgr::IsGUIOpening)
      .Function("GetGameSpeed", &RuntimeGUIMgr::GetGameSpeed);
  // The helper has no members of its own; its nested handle is at the root under its own name.
  lua.Module("RuntimeAssetHelper");
  lua.Class<RuntimeAssetHelper::WriteHandle>("WriteHandle")
      .Constructor<>()
      .Function("Stop", &RuntimeAssetHelper::WriteHandle::Stop);
  lua.Class<WebGLAnalyzeAdapter>("WebGLAnalyzeAdapter").Function("IsOpening", &WebGLAnalyzeAdapter::IsOpening);
  lua.Class<WebGLProfileServer>("WebGLProfileServer").Function("StartCollectMem", &WebGLProfileServer::StartCollectMem);
}

void BindMonitors(const LuaModule& lua) {
  lua.Class<ShowFPS>("ShowFPS")
      .Function("SetSwich", &ShowFPS::SetSwich)
      .Variable("text", &ShowFPS::GetText, &ShowFPS::SetText);
  lua.Class<FPSSampler>("FPSSampler")
      .Variable("SamplePeriod", &FPSSampler::GetSamplePeriod, &FPSSampler::SetSamplePeriod)
      .Variable("ThresholdDeltaTime", &FPSSampler::GetThresholdDeltaTime, &FPSSampler::SetThresholdDeltaTime)
      .FunctionVariable("FPSEvent", &FPSSampler::FPSEvent);
}

// Tools for looking at scenes and particles. SRPBatcherProfiler and SceneDetails are registered
// without members, so these entries give scripts the class name and nothing more.
void BindSceneTools(const LuaModule& lua) {
  lua.Module("SrpEngine.Analyze")
      .Class<FlyCamera>("FlyCamera")
      .Variable("mainSpeed", &FlyCamera::mainSpeed)
      .Variable("shiftAdd", &FlyCamera::shiftAdd)
      .Variable("maxShift", &FlyCamera::maxShift)
      .Variable("camSens", &FlyCamera::camSens);
  lua.Module("SrpEngine.Analyze").Class<SRPBatcherProfiler>("SRPBatcherProfiler");
  lua.Module("SrpEngine.Particle")
      .Class<ParticleTestUI>("ParticleTestUI")
      .Function("UpdateText", &ParticleTestUI::UpdateText)
      .Function("SwitchObj", &ParticleTestUI::SwitchObj)
      .Function("Clear", &ParticleTestUI::Clear);
  lua.Class<SceneDriver>("SceneDriver").Variable("Player", &SceneDriver::GetPlayer, &SceneDriver::SetPlayer);
  lua.Class<SceneDetails>("SceneDetails");
  // A script gives the overlay the state that it runs in.
  lua.Module("Tavrine").Class<Statistics>("Statistics").Function("UseLuaState", [](Statistics& statistics) {
    // The state is fetched when the script makes the call, not when the binding is registered.
    statistics.SetLuaState(DeveloperHost::GetLuaState());
  });
}

void BindHotUpdate(const LuaModule& lua) {
  lua.Class<DeveloperHotupdate>("DeveloperHotupdate")
      .ReadOnly("luaDir", [] { return DeveloperHotupdate::luaDir; })
      .Function("StartHotupdate", &DeveloperHotupdate::StartHotupdate)
      .Function("CacheAllFileModifyTime", &DeveloperHotupdate::CacheAllFileModifyTime);
  lua.Class<DeveloperQuickRestart>("DeveloperQuickRestart").Function("Restart", &DeveloperQuickRestart::Restart);
}

}  // namespace

// The helpers don't use each other's results; each receives the same module and adds its own
// classes to it.
void BindDiagnostics(LuaModule& lua) {
  BindStubs(lua);
  BindMonitors(lua);
  BindHotUpdate(lua);
  BindSceneTools(lua);
}

}  // namespace tavrine
