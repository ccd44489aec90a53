// The boot object's life: launch, the boot load, the game's start and the soft restart.

#include "boot/game_root.h"

#include "boot/bindings/lua_binder.h"
#include "boot/lifetimes.h"
#include "boot/loader/webgl_loader_view.h"
#include "content/cache/webgl_disk_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_lua_confuse.h"
#include "core/scheduling/scheduler.h"
#include "core/srp_engine.h"
#include "core/system_infos.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "diagnostics/tools/developer_host.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/base/application.h"
#include "engine/base/crash_report.h"
#include "engine/base/log.h"
#include "engine/canvas/canvas.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/render_pipeline.h"
#include "engine/gfx/shading/shader.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"
#include "engine/text/font.h"
#include "engine/tween/tween.h"
#include "host/bridge/channel_agent.h"
#include "host/bridge/sdk_scheduler.h"
#include "host/util_engine.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "host/webgl_touch.h"
#include "render/executers.h"
#include "ui/toolkit/base/ui_data.h"
#include "ui/toolkit/drawables/graphic.h"
#include "widgets/buttons/buttons.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {
namespace {

void InitCrashReportSDK() {
  // Loading the record also sets the application's version.
  const WebGLPlatSetting& setting = WebGLChannelAgent::GetSetting();
  CrashReport::Configure(ChannelAgent::GetChannelID().value_or(""), Application::version, "");
  CrashReport::Initialize(setting.crashReportId);
  CrashReport::EnableExceptionHandler();
}

// Copies the template under the UI layer and points its canvas at the UI camera. All three objects
// are checked before the copy is made, so a scene that lacks one fails with a clear message and
// leaves no half-made view.
Ref<SceneObject> ShowLoadingView(const Ref<SceneObject>& loadingTemplate) {
  const Ref<SceneObject> layer = SceneObject::Find("GameRoot/UILayer");
  const Ref<SceneObject> camera = SceneObject::Find("GameRoot/UICamera");
  if (!loadingTemplate || !layer || !camera) throw Error("GameRoot needs a loadingTemplate, a UILayer and a UICamera");
  const Ref<SceneObject> view = Instantiate(loadingTemplate, layer->GetTransform());
  // The copy answers to the template's own name, whatever Instantiate called it.
  view->SetName(loadingTemplate->GetName());
  view->GetComponent<Canvas>()->SetWorldCamera(camera->GetComponent<Camera>());
  return view;
}

WebGLLoader::LoadParams MakeLoadParams() {
  using Host = WebGLChannelAgent;
  const WebGLPlatSetting& setting = Host::GetSetting();
  std::string overrideUpdateUrl = setting.overrideUpdateUrl;
  // The slash is added only where it is missing: "files/v2" becomes "files/v2/", while an empty
  // setting stays empty instead of turning into a lone "/".
  if (!overrideUpdateUrl.empty() && !overrideUpdateUrl.ends_with('/')) overrideUpdateUrl += '/';
  // The mobile flag is wider than the device's own answer: any of the six hosts named here sets it
  // as well.
  return {.queryUrls = Host::GetQueryUrls(),
          .auditQueryUrl = Host::GetAuditQueryUrl(),
          .auditKey = setting.auditKey,
          .overrideUpdateUrl = overrideUpdateUrl,
          .isOpenProfile = Host::IsOpenProfile(),
          .useDxt = WebGLDevice::IsUseDXT(),
          .isMobileWeb = WebGLDevice::IsMobileWeb() || Host::IsHwQuick() || Host::IsByteGame() || Host::IsOPPO() ||
                         Host::IsVIVO() || Host::IsXIAOMI() || Host::IsMgc()};
}

}  // namespace

TAVRINE_DEFINE(GameRoot, "GameRoot") {
  type.Field("loadingTemplate", &Self::loadingTemplate);
  type.Field("defaultUIShader", &Self::defaultUIShader);
  type.Field("defaultWhiteUIShader", &Self::defaultWhiteUIShader);
  type.Field("defaultWhiteUIFontShader", &Self::defaultWhiteUIFontShader);
  type.Field("CanvasTemplate", &Self::CanvasTemplate);
  type.Field("profileViewGo", &Self::profileViewGo);
}

GameRoot::GameRoot() = default;
GameRoot::~GameRoot() = default;

void GameRoot::Launch() {
  // Before anything of the folders wakes.
  Lifetimes::Connect();
  // Before the first download, so that each visit's large buffers leave the heap as they found it.
  Memory::MapLargeBlocks();
  const auto scene = Resources::Load<SceneObject>(Format("{0}.scene", kFirstScene));
  if (!scene) throw Error("the first scene is missing from {0}", Application::GetPackagedPath().native());
  // The pipeline is set before the scene opens, so it is in place when the scene's objects come
  // up.
  Graphics::SetPipelineAsset(Resources::Load<RenderPipelineAsset>("pipeline.asset"));
  Scenes::Open(kFirstScene, scene, LoadSceneMode::Single);
  SRPEngine::OnFirstSceneLoaded();
}

// Null before CreateLoaders, and again from the first moment of a restart: scripts_ lives on until
// FinishRestart, but restartDone_ is already false by then.
LuaState* GameRoot::GetLuaState() const { return scripts_ && restartDone_ ? &scripts_->GetState() : nullptr; }

// While no state is open this answers an empty set of entries, static so that the reference stays
// good, and callers need not ask first.
const ScriptEntries& GameRoot::GetScriptEntries() const {
  static const ScriptEntries none;
  return IsLuaStateOpening() ? scripts_->GetEntries() : none;
}

// Throws before CreateLoaders has run and again once FinishRestart has released the loader.
WebGLLoader& GameRoot::GetLoader() const {
  if (!webGLLoader_) throw Error("the client has not started");
  return *webGLLoader_;
}

void GameRoot::OnWake() {
  // A script or a template may add another; it would take the managers from under the running one.
  if (Instance && Instance != this && Instance->restartDone_) {
    Log::Error(Format("[GameRoot] a boot object runs already, so the one added to {0} is removed", GetName()));
    // As after a restart's first half: nothing of this one starts, stops or answers.
    restartDone_ = false;
    return Destroy(this);
  }
  WebGLLogs::Initialize();
  WebGLLoginLog::LogStep("[GameRoot] Awake");
  // The Java side may answer from the first call on.
  SdkScheduler::Initialize();
  InitCrashReportSDK();
  Application::neverSleep = true;
  Instance = this;
  UtilEngine::routineOwner = this;
  Scenes::KeepAcrossLoads(GetSceneObject());
  SRPEngine::isAutoUpdate = false;
  // The callback looks up Instance on each call and does not hold this object, so it answers 0
  // when there is no boot object.
  profileWindow_.Initialize(profileViewGo, {.luaCollectgarbage = [](const std::string& option) {
                              return Instance ? Instance->GetScriptEntries().luaCollectgarbage(option) : 0.0;
                            }});
}

void GameRoot::OnStart() {
  // False for the surplus object that OnWake is removing, in case its start still comes.
  if (!restartDone_) return;
  WebGLLoginLog::LogStep("[GameRoot] Start");
  Lifetimes::Start(Slice::Client);
  // CreateLoaders must have run by now, because the load uses webGLLoader_ without a test.
  StartupWebGLLoad();
}

// These are shared defaults and not settings of one view, so they reach whatever graphics use the
// default materials.
void GameRoot::ApplyUIDefaults() {
  Graphic::GetDefaultGraphicMaterial()->SetShader(defaultUIShader);
  Graphic::GetDefaultGraphicWhiteMaterial()->SetShader(defaultWhiteUIShader);
  Graphic::GetDefaultGraphicFontMaterial()->SetShader(defaultWhiteUIFontShader);
  Graphic::CanvasTemplate = CanvasTemplate;
  FontData::defaultFont = Resources::Load<Font>("default.font");
}

// From here on the pipeline can call Execute; StopLoading takes the object out again as its first
// step.
void GameRoot::ListenToPipeline() { Executers::Instance().AddExecuter(this, true); }

// Two kinds of hook are set. The DeveloperHost callbacks look up Instance when they are called and
// have an answer for its absence, while the report service and the load interface hold this very
// object, which is why OnDestroy has to clear them.
void GameRoot::InstallHostInterfaces() {
  IReportService::instance = this;
  DeveloperHost::hasGameRoot = [] { return static_cast<bool>(Instance); };
  DeveloperHost::getLuaState = [] {
    return Instance && Instance->IsLuaStateOpening() ? Instance->GetLuaState() : nullptr;
  };
  DeveloperHost::executeGm = [](const std::string& command) {
    if (Instance) Instance->ExecuteGm(command);
  };
  DeveloperHost::getLuaMemoryInfo = [] {
    return Instance ? Instance->GetScriptEntries().luaMemoryInfo() : std::tuple<float, float>();
  };
  WebGLLoadUtility::SetWebGlLoadInterface(this);
  WebGLLoadUtility::SetDelDiskCacheFileAction(&WebGLDevice::DelFile);
  WebGLDiskCache::setDiskCacheMode = &WebGLChannelAgent::SetDiskCacheMode;
}

// The scripts come first because the loader is built on the file loader they own. Only the
// hand-bound members are registered at this point; the full binding waits for StartGame.
void GameRoot::CreateLoaders() {
  scripts_ = std::make_unique<GameScripts>();
  ScriptReRegister::Register(scripts_->GetState());
  webGLLoader_ = std::make_unique<WebGLLoader>(scripts_->GetFileLoader());
  webGLLoader_->saveFallbackUrlCallback = &WebGLChannelAgent::SaveFallbackUrl;
  webGLLoader_->setDataCDNFunc = &WebGLDevice::SetDataCDN;
}

// This and UpdateFileLoader use scripts_ untested, so they may run only between CreateLoaders and
// the release in FinishRestart.
void GameRoot::UpdateScripts() { scripts_->Update(); }

void GameRoot::UpdateFileLoader() { scripts_->GetFileLoader().Update(); }

void GameRoot::StartupWebGLLoad() {
  WebGLLoginLog::LogStep("[GameRoot] StartupWebGLLoad");
  // The view is made before the load starts, since the progress callback is bound to it. It also
  // receives Restart as its own callback.
  loaderView_ = std::make_unique<WebGLLoaderView>(*ShowLoadingView(loadingTemplate), BindMethod(this, &Self::Restart));

  WebGLLoader::LoadParams params = MakeLoadParams();
  WebGLLuaConfuse::isOpenProfile = params.isOpenProfile;
  SystemInfos::SetIsOpenProfile(params.isOpenProfile);
  if (params.isOpenProfile) WebGLLogs::LogError("[WebGLLoader] 注意：当前开启了Profile模式, 可能对性能造成影响！");
  ReportUrl = WebGLChannelAgent::GetSetting().reportUrl;
  if (params.isOpenProfile) OpenProfileWindow();
  // The parameters are moved away here, so their flags are read above. The progress callback holds
  // a plain pointer to the view, so the load has to be stopped before the view goes, as OnDestroy
  // does.
  webGLLoader_->StartLoad(std::move(params), BindMethod(loaderView_.get(), &WebGLLoaderView::OnLoadProgress),
                          BindMethod(this, &Self::OnLoadComplete));
}

void GameRoot::OnLoadComplete(const WebGLLoader::LoadResult& result) {
  // An empty reason is replaced by a general text. The view receives it on success as well.
  const std::string reason = result.failedReason.empty() ? " Lua加载不成功" : result.failedReason;
  loaderView_->OnLoadComplete(result.isSucc, reason);
  if (result.isSucc) return StartGame();
  WebGLLogs::LogError(Format("【游戏启动失败】 {0}", reason));
}

// The libraries are opened before the binding, and the binding is complete before Start, since
// scripts reach the client's classes by name as soon as they run.
void GameRoot::StartGame() {
  WebGLLoginLog::LogStep("[GameRoot] StartGame Start");
  Lifetimes::Play(Slice::Client);
  scripts_->OpenLibraries();
  LuaBinder::Bind(scripts_->GetState());
  scripts_->Start(*this);
  ClickSound::OnClick = scripts_->GetEntries().luaPlayAudio;
  profileWindow_.StartGame(scripts_->GetState());
}

// The profile view is optional, and without it only the window itself is opened. Otherwise it
// becomes the last child of its parent: with four children it takes index 3.
void GameRoot::OpenProfileWindow() {
  profileWindow_.Open();
  const Ref<SceneObject> camera = SceneObject::Find("GameRoot/UICamera");
  const Ref<Canvas> canvas = profileViewGo ? profileViewGo->GetComponent<Canvas>() : nullptr;
  if (canvas && camera) canvas->SetWorldCamera(camera->GetComponent<Camera>());
  // Over the loading view, which is made first.
  if (profileViewGo)
    profileViewGo->GetTransform()->SetSiblingIndex(profileViewGo->GetTransform()->GetParent()->GetChildCount() - 1);
}

// The first half of a soft restart: loading stops, the scripts hear of it, the game is taken down
// and memory is given back. FinishRestart does the rest a frame later.
void GameRoot::Restart() {
  // Clearing the flag at once makes a second call return here, hides the Lua state from
  // GetLuaState and tells OnDestroy that the teardown is done.
  if (!std::exchange(restartDone_, false)) return;
  // Any manager may run a script that restarts the client; the frame steps none after this one.
  Lifetimes::EndRun();
  StopLoading();
  if (IsLuaStateOpening()) {
    // The scripts get their stop call while their state is still open, ahead of StopGame.
    Guarded(GetScriptEntries().luaStop);
    Guarded(StopEvent);
  }
  StopGame();
  SRPEngine::DisposeEngine();
  Bundle::UnloadAll(true);
  // After the bundles and the game have let go, since only then do their assets count as unused.
  Resources::UnloadUnusedAssets();
  Memory::Trim();
  // A routine, since a script can clear the scheduler's queues.
  Scheduler::RunRoutine(FinishRestart(this));
}

// Restart and OnDestroy share this, and either may come before CreateLoaders, hence the tests for
// null.
void GameRoot::StopLoading() {
  Executers::Instance().RemoveExectuter(this);
  SRPEngine::UnloadAllAssets();
  if (scripts_) scripts_->GetFileLoader().Dispose();
  if (webGLLoader_) webGLLoader_->StopLoad();
  Lifetimes::StopLoading(Slice::Client);
}

void GameRoot::StopGame() {
  // The scripts stop before the tweens and the managers they may still be using.
  if (scripts_) scripts_->Stop();
  Tween::KillAll();
  Lifetimes::Stop(Slice::Client);
}

Routine GameRoot::FinishRestart(Ref<GameRoot> root) {
  // Restart can be called from a script, and the state that runs it must not be destroyed beneath
  // it. By the next frame that call has returned.
  co_await NextFrame();
  // The reference is empty if the object was destroyed in the meantime; the first scene is loaded
  // either way.
  if (root) {
    // The loader goes before the scripts, whose file loader it was given.
    root->webGLLoader_.reset();
    root->scripts_.reset();
    Destroy(root->GetSceneObject());
  }
  Bundle::LoadScene(kFirstScene, LoadSceneMode::Single);
  SRPEngine::StartUpEngine();
}

void GameRoot::OnDestroy() {
  // After a Restart the flag is already false and the teardown is not repeated. An object
  // destroyed without one does it here.
  if (std::exchange(restartDone_, false)) {
    Lifetimes::EndRun();
    StopLoading();
    StopGame();
  }
  loaderView_.reset();
  // A newer boot object may have put itself in these places already, so only this object's own
  // entries are cleared.
  if (WebGLLoadUtility::iWebglLoad == this) WebGLLoadUtility::SetWebGlLoadInterface(nullptr);
  if (IReportService::instance == this) IReportService::instance = nullptr;
}

void GameRoot::Execute(ProcessStep step, PipelineContext&) {
  // The other steps of the pipeline are ignored.
  if (step == ProcessStep::MonitorRenderBegin) SceneOptimizeMgr::OnPipelineMonitorRenderBegin();
}

}  // namespace tavrine
