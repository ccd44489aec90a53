/*
 * Runs two checks from buttons: one makes and destroys the templates of the matching bundles, the
 * other loads the map scenes in turn, and the error log uploads what was raised meanwhile. Each
 * run is a state machine. Update calls its steps on every frame, a step acts only in its own
 * state, and queues hand the work from one step to the next. Loads answer through callbacks that
 * compare a generation number, so that an answer meant for an ended run is dropped. The view's
 * profileState lets one run go at a time.
 */
#include "diagnostics/kinds/webgl_verify_profiles.h"

#include "actors/render/actor_render.h"
#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/scene_loads.h"
#include "core/srp_time.h"
#include "diagnostics/kinds/webgl_health_profiles.h"
#include "engine/assets/bundle.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "features/effects/srp_effect.h"
#include "ui/toolkit/drawables/text.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {
namespace {

using Type = WebGLProfileType;

// Null when the profile is not registered or is of another class, so callers test it.
std::shared_ptr<WebGLErrorLogProfile> ErrorLog() {
  return std::dynamic_pointer_cast<WebGLErrorLogProfile>(WebGLProfiles::GetProfile(Type::WebGLErrorLogProfile));
}

/// Errors of a run are collected without stack traces.
void BeginRun(std::string_view marker) {
  if (const auto errorLog = ErrorLog()) errorLog->SetUseStackTrace(false);
  // The markers are logged as errors so that they stand in the same log as the errors they
  // enclose.
  Log::Error(marker);
}

/// The error log uploads what the run raised, and listens again once the upload has answered.
void EndRun() {
  const auto errorLog = ErrorLog();
  if (!errorLog) return;
  errorLog->SetUseStackTrace(true);
  // The weak pointer keeps a pending upload from holding the profile alive; if the profile has
  // gone by then, nothing is restarted.
  errorLog->Stop([weak = std::weak_ptr(errorLog)](bool, const std::string&) {
    if (const auto held = weak.lock()) held->Start();
  });
}

Ref<Transform> FindTransform(std::string_view path) {
  const Ref<SceneObject> found = SceneObject::Find(path);
  return found ? found->GetTransform() : nullptr;
}

/// The scene-streaming component on "Main/Models" or above it.
ISceneOptimize* FindSceneOptimize() {
  const Ref<SceneObject> models = SceneObject::Find("Main/Models");
  if (!models) return nullptr;
  // The reference ends with this function, so the pointer is good only as long as the scene keeps
  // the component. Callbacks look it up again rather than capture it.
  const Ref<SceneOptimize> found = models->GetComponentInParent<SceneOptimize>();
  return found ? found.Get() : nullptr;
}

std::string LastPathPart(std::string_view name) {
  const size_t slash = name.rfind('/');
  // "scenes/map01_main" gives "map01_main"; a name without a slash is returned whole.
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

bool IsTemplateBundle(std::string_view name) {
  // "actors/a_template" passes, while "ui/a_template" and "actors/a" do not.
  return name.ends_with("_template") && (name.starts_with("actors") || name.starts_with("effects2"));
}

bool IsMapScene(std::string_view name) {
  // Both ends must match, as in "scenes/map01_main", and one scene is left out by name.
  return name.starts_with("scenes/map") && name.ends_with("_main") &&
         name.find("f20_yw_guizhen_main") == std::string_view::npos;
}

}  // namespace

// The template run.

void WebGLVerifyTemplateProfile::Start(Ref<Text> console, Action complete) {
  isOpen = true;
  consoleText = std::move(console);
  completeCallback = std::move(complete);
  sceneObjectLayerRoot = FindTransform("GameRoot/SceneObjLayer");
  effectLayerRoot = FindTransform("GameRoot/EffectLayer");
  uiLayerRoot = FindTransform("GameRoot/UILayer");
  waitDownloadABQueue.clear();
  for (const std::string& name : WebGLAssetBundleManifest::abNameList) {
    if (IsTemplateBundle(name)) waitDownloadABQueue.push_back(name);
  }
  state = State::WaitDownload;
  verifyCount = 0;
  // Zero lets the first instance go without waiting on a time left by an earlier run.
  nextDestoryGoTime = 0;
  // Taken now because the queue shrinks during the run, while the progress text needs the full
  // number.
  verifyMaxCount = static_cast<int32_t>(waitDownloadABQueue.size());
  ConsoleLog(Format("[{0}/{1}] 开始检测Template", 0, verifyMaxCount));
  BeginRun("======================开始Template检测======================");
}

void WebGLVerifyTemplateProfile::Stop() {
  isOpen = false;
  state = State::None;
  // Makes a download still under way answer to an old number: it was started with, say, 3 and now
  // finds 4. The completion is not called here, so whoever stops the run resets its own state.
  ++*generation_;
  waitDownloadABQueue.clear();
  waitLoadTemplateQueue.clear();
  waitCreateGoQueue.clear();
  waitDestroyGoQueue.clear();
  Log::Error("======================结束Template检测======================");
  EndRun();
}

void WebGLVerifyTemplateProfile::Update() {
  if (!isOpen) return;
  // The steps stand in the order of the states, so one frame can carry a template through several
  // of them: loaded, made and, if the interval has passed, destroyed. As this step comes first,
  // the end of the queue is noticed on the next Update.
  DownloadNext();
  LoadTemplates();
  CreateNext();
  DestroyNext();
}

void WebGLVerifyTemplateProfile::DownloadNext() {
  if (state != State::WaitDownload) return;
  // Nothing left: the last bundle may have failed, held no template, or none matched.
  if (waitDownloadABQueue.empty()) return Finish();
  const std::string name = waitDownloadABQueue.front();
  waitDownloadABQueue.pop_front();
  ++verifyCount;
  ConsoleLog(Format("[{0}/{1}] 正在下载: {2}", verifyCount, verifyMaxCount, name));
  // Set before the request, so that a callback answering at once would not have its state
  // overwritten.
  state = State::ABDownloading;
  WebGLLoadUtility::DownloadAssetBundle(
      name,
      [this, generation = std::weak_ptr(generation_), expected = *generation_](Ref<Bundle> bundle,
                                                                               WebGLLoadUtility::LoadResult result) {
        const auto current = generation.lock();
        // The generation is tested before any member is touched: if it can't be locked, the
        // profile is gone and `this` must not be used.
        if (!current || *current != expected || !isOpen) return;
        if (result != WebGLLoadUtility::LoadResult::Succ || !bundle) {
          // A failed bundle is skipped, not tried again; it has already been counted in the
          // progress.
          state = State::WaitDownload;
          return;
        }
        waitLoadTemplateQueue.push_back(bundle);
        state = State::ABDownloaded;
      },
      WebGLLoadUtility::LoadPriority::Sync, WebGLLoadUtility::LoadRequester::AssetCheckProfile);
}

void WebGLVerifyTemplateProfile::LoadTemplates() {
  if (state != State::ABDownloaded || waitLoadTemplateQueue.empty()) return;
  const Ref<Bundle> bundle = waitLoadTemplateQueue.front();
  waitLoadTemplateQueue.pop_front();
  if (!bundle) {
    state = State::WaitDownload;
    return;
  }
  ConsoleLog(Format("[{0}/{1}] 正在加载Template: {2}", verifyCount, verifyMaxCount, bundle->GetName()));
  state = State::TemplateLoading;
  for (const std::string& name : bundle->GetAllAssetNames()) {
    // Assets that don't load as a scene object are passed over. All templates of the bundle are
    // queued here, then made one at a time.
    if (const Ref<SceneObject> found = bundle->LoadAsset<SceneObject>(name)) waitCreateGoQueue.push_back(found);
  }
  // A bundle without templates goes on to the next one.
  state = waitCreateGoQueue.empty() ? State::WaitDownload : State::TemplateLoaded;
}

void WebGLVerifyTemplateProfile::CreateNext() {
  if (state != State::TemplateLoaded || waitCreateGoQueue.empty()) return;
  const Ref<SceneObject> original = waitCreateGoQueue.front();
  waitCreateGoQueue.pop_front();
  if (!original) {
    // The template went with its bundle; nothing can be made of it.
    Log::Error("[WebGLVerifyTemplateProfile] a template was unloaded before it could be made");
    state = waitCreateGoQueue.empty() ? State::WaitDownload : State::TemplateLoaded;
    return;
  }
  ConsoleLog(Format("[{0}/{1}] 正在创建Go: {2}", verifyCount, verifyMaxCount, original->GetName()));
  // This state lasts only within the call; the next step sees GoCreated.
  state = State::GoCreating;
  const Ref<SceneObject> instance = Instantiate(original);
  // The suffix tells the instances of this run from other objects: "tree" becomes
  // "tree(ProfileVerify)".
  instance->SetName(Format("{0}(ProfileVerify)", instance->GetName()));
  Place(instance);
  waitDestroyGoQueue.push_back(instance);
  state = State::GoCreated;
}

void WebGLVerifyTemplateProfile::Place(const Ref<SceneObject>& instance) const {
  // Without its layer root an instance stays where instantiation put it.
  const auto placeUnder = [&](const Ref<Transform>& root) {
    if (root) instance->GetTransform()->SetParent(root);
  };
  // The actor is looked for first, so an object with both components is placed as an actor. One
  // with neither stays where it was made.
  if (const Ref<ActorRender> actor = instance->GetComponent<ActorRender>()) {
    placeUnder(sceneObjectLayerRoot);
    // Actors are brought to the focus, if one is set; effects get only a parent.
    if (scenefocusTransform) instance->GetTransform()->SetPosition(scenefocusTransform->GetPosition());
    actor->SetUseMeshLODLevel(0);
    actor->SetUseMaterialLODLevel(0);
  } else if (const Ref<SRPEffect> effect = instance->GetComponent<SRPEffect>()) {
    placeUnder(effect->Is(AssetMaskFlag::UI) ? uiLayerRoot : effectLayerRoot);
  }
}

void WebGLVerifyTemplateProfile::DestroyNext() {
  if (state != State::GoCreated || waitDestroyGoQueue.empty()) return;
  // Spaces the destructions: after one at time 10, the next waits until 10 + kDestroyInterval.
  // Since a new instance is made only after the last was destroyed, this also paces the making.
  if (SRPTime::GetFrameTime() < nextDestoryGoTime) return;
  const Ref<SceneObject> instance = waitDestroyGoQueue.front();
  waitDestroyGoQueue.pop_front();
  // An instance that has already gone is just skipped; the time and the state still move on.
  if (instance) {
    ConsoleLog(Format("[{0}/{1}] 正在释放Go: {2}", verifyCount, verifyMaxCount, instance->GetName()));
    Destroy(instance);
  }
  nextDestoryGoTime = SRPTime::GetFrameTime() + kDestroyInterval;
  // Every template of a bundle is made before the next bundle comes.
  state = waitCreateGoQueue.empty() ? State::WaitDownload : State::TemplateLoaded;
}

void WebGLVerifyTemplateProfile::Finish() {
  state = State::None;
  // The run is closed before the completion is called, so the caller finds it ended and late
  // answers no longer match.
  isOpen = false;
  ++*generation_;
  if (completeCallback) completeCallback();
  ConsoleLog(Format("检验完成! 数量 {0}", verifyMaxCount));
  Log::Error("======================完成Template检测======================");
  EndRun();
}

void WebGLVerifyTemplateProfile::ConsoleLog(const std::string& text) const {
  if (consoleText) consoleText->SetText(text);
}

// The scene run.

void WebGLVerifySceneProfile::Start(Ref<Text> console, Action complete) {
  isOpen = true;
  consoleText = std::move(console);
  completeCallback = std::move(complete);
  waitLoadSceneQueue.clear();
  for (const std::string& name : WebGLAssetBundleManifest::abNameList) {
    if (IsMapScene(name)) waitLoadSceneQueue.push_back(name);
  }
  const ISceneOptimize* current = FindSceneOptimize();
  // An empty name records that there was no streaming component at the start, and ReturnToStart
  // then does nothing.
  orignalSceneAbName = current ? current->GetEngineSceneBundleName() : "";
  orignalScenePos = sceneFocusTransform ? sceneFocusTransform->GetPosition() : Vector3();
  state = State::WaitLoadScene;
  verifyCount = 0;
  nextCloseSceneTime = 0;
  verifyMaxCount = static_cast<int32_t>(waitLoadSceneQueue.size());
  ConsoleLog(Format("[{0}/{1}] 开始检测Scene", 0, verifyMaxCount));
  BeginRun("======================开始Scene检测======================");
}

void WebGLVerifySceneProfile::Stop() {
  isOpen = false;
  ++*generation_;
  waitLoadSceneQueue.clear();
  waitLoadLoadEnvQueue.clear();
  waitCloseSceneQueue.clear();
  state = State::None;
  // Comes after the run is closed, so the load of the starting scene can't feed its steps.
  ReturnToStart();
  Log::Error("======================结束Scene检测======================");
  EndRun();
}

void WebGLVerifySceneProfile::Update() {
  if (!isOpen) return;
  LoadNext();
  LoadEnvironment();
  CloseNext();
}

void WebGLVerifySceneProfile::LoadNext() {
  if (state != State::WaitLoadScene) return;
  if (waitLoadSceneQueue.empty()) return Finish();
  const std::string name = waitLoadSceneQueue.front();
  waitLoadSceneQueue.pop_front();
  ++verifyCount;
  ConsoleLog(Format("[{0}/{1}] 正在加载Template: {2}", verifyCount, verifyMaxCount, name));
  state = State::SceneLoading;
  // The full name selects the bundle and its last part the scene, so "scenes/map01_main" is loaded
  // as "map01_main".
  SceneLoads::LoadScene(name, LastPathPart(name), LoadSceneMode::Single,
                        [this, name, generation = std::weak_ptr(generation_), expected = *generation_](bool success) {
                          const auto current = generation.lock();
                          if (!current || *current != expected || !isOpen) return;
                          if (!success) {
                            // A scene that fails to load is skipped and the next one is taken on a
                            // later Update.
                            state = State::WaitLoadScene;
                            return;
                          }
                          waitLoadLoadEnvQueue.push_back(name);
                          state = State::SceneLoadComplete;
                        });
}

void WebGLVerifySceneProfile::LoadEnvironment() {
  if (state != State::SceneLoadComplete || waitLoadLoadEnvQueue.empty()) return;
  state = State::SceneEnvLoading;
  ISceneOptimize* streaming = FindSceneOptimize();
  if (!streaming) {
    state = State::WaitLoadScene;
    return;
  }
  const std::string name = waitLoadLoadEnvQueue.front();
  waitLoadLoadEnvQueue.pop_front();
  // The callback ignores the success flag, so the run moves on even when the surroundings did not
  // load.
  streaming->StartLoadEngineAssets(
      name, [this, name, generation = std::weak_ptr(generation_), expected = *generation_](bool) {
        const auto current = generation.lock();
        // isOpen needs no test here: Stop and Finish both raise the generation, so a match means
        // the run is still open.
        if (!current || *current != expected) return;
        ISceneOptimize* loaded = FindSceneOptimize();
        if (loaded && sceneFocusTransform) {
          const Vector3 driver = loaded->GetSceneDriverPos();
          // A driver position of zero is taken as not given, and the focus stays where it is. The
          // focus becomes the streaming centre in either case.
          if (driver != Vector3()) sceneFocusTransform->SetPosition(driver);
          loaded->SetCenterPoint(sceneFocusTransform);
        }
        waitCloseSceneQueue.push_back(name);
        state = State::SceneEnvLoaded;
      });
}

void WebGLVerifySceneProfile::CloseNext() {
  if (state != State::SceneEnvLoaded || waitCloseSceneQueue.empty()) return;
  if (SRPTime::GetFrameTime() < nextCloseSceneTime) return;
  waitCloseSceneQueue.pop_front();
  // The interval runs from the previous close, so a scene that took longer than that to load is
  // left at once. Nothing is unloaded in this step; it only lets the next load begin.
  nextCloseSceneTime = SRPTime::GetFrameTime() + kCloseInterval;
  state = State::WaitLoadScene;
}

void WebGLVerifySceneProfile::Finish() {
  state = State::None;
  isOpen = false;
  ++*generation_;
  if (completeCallback) completeCallback();
  // The completion has already run here, so the button is free again while the starting scene is
  // still loading.
  ReturnToStart();
  ConsoleLog(Format("检验完成! 数量 {0}", verifyMaxCount));
  Log::Error("======================结束Scene检测======================");
  EndRun();
}

void WebGLVerifySceneProfile::ReturnToStart() {
  if (orignalSceneAbName.empty()) return;
  // Copies go into the callback in place of `this`, so the return works even if the profile is
  // gone or a new Start has overwritten the position.
  const Ref<Transform> focus = sceneFocusTransform;
  const Vector3 position = orignalScenePos;
  SceneLoads::LoadScene(orignalSceneAbName, LastPathPart(orignalSceneAbName), LoadSceneMode::Single,
                        [focus, position](bool) {
                          ISceneOptimize* streaming = FindSceneOptimize();
                          // The result of the load is judged by whether a streaming component is
                          // there, not by the flag.
                          if (!streaming || !focus) return;
                          // The focus is moved back before it becomes the centre, so that
                          // streaming starts from the old position.
                          focus->SetPosition(position);
                          streaming->SetCenterPoint(focus);
                        });
}

void WebGLVerifySceneProfile::ConsoleLog(const std::string& text) const {
  if (consoleText) consoleText->SetText(text);
}

// The view.

void WebGLVerifyProfiles::SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) {
  view.SetView(std::move(buttonTemplate), std::move(console), std::move(parent));
}

void WebGLVerifyProfiles::Start() {
  isOpen = true;
  // The buttons are made once; later starts only show them again.
  if (view.isViewCreated) return view.Show(true);
  CreateView();
}

void WebGLVerifyProfiles::CreateView() {
  // The template is active only while the two buttons are made from it.
  view.SetTemplateActive(true);
  templateBtn = view.AddButton("开始Template检测", OnKind(*this, &WebGLVerifyProfiles::OnClickTemplateBtn), true);
  sceneBtn = view.AddButton("开始Scene检测", OnKind(*this, &WebGLVerifyProfiles::OnClickSceneBtn), true);
  view.SetTemplateActive(false);
  view.isViewCreated = true;
}

void WebGLVerifyProfiles::Stop(Completion callback) {
  // A run under way is not ended here. Its steps rest while Update returns early and go on from
  // the same state after the next Start.
  isOpen = false;
  view.Show(false);
  callback(true, "");
}

void WebGLVerifyProfiles::Update() {
  if (!isOpen) return;
  if (profileState == ProfileState::TemplateProfiling) verifyTemplate.Update();
  if (profileState == ProfileState::SceneProfiling) verifyScene.Update();
}

void WebGLVerifyProfiles::SetSceneFocusTransform(Transform* transform) {
  verifyTemplate.SetSceneFocusTransform(Ref<Transform>(transform));
  verifyScene.SetSceneFocusTransform(Ref<Transform>(transform));
}

Action WebGLVerifyProfiles::OnComplete(ProfileState run) {
  // The run that keeps this action is a member of this object, so a strong pointer would make a
  // cycle and the object would never be freed.
  return [weak = std::weak_ptr(shared_from_this()), run] {
    const auto held = std::static_pointer_cast<WebGLVerifyProfiles>(weak.lock());
    // An action acts only while its own run is still the current one.
    if (!held || held->profileState != run) return;
    // Must come before ShowLabel, which reads the state to choose the text.
    held->profileState = ProfileState::None;
    held->ShowLabel(run);
  };
}

void WebGLVerifyProfiles::OnClickTemplateBtn() {
  if (profileState == ProfileState::TemplateProfiling) {
    verifyTemplate.Stop();
    // Stopping a run does not call its completion, so the state is reset by hand.
    profileState = ProfileState::None;
  } else if (profileState == ProfileState::None) {
    profileState = ProfileState::TemplateProfiling;
    verifyTemplate.Start(view.consoleText, OnComplete(ProfileState::TemplateProfiling));
  }
  // While the scene run is going, neither branch applies and a click changes nothing but this
  // redraw.
  ShowLabel(ProfileState::TemplateProfiling);
}

void WebGLVerifyProfiles::OnClickSceneBtn() {
  if (profileState == ProfileState::SceneProfiling) {
    // Works as for the template button, with the roles exchanged: a click during the template run
    // starts nothing.
    verifyScene.Stop();
    profileState = ProfileState::None;
  } else if (profileState == ProfileState::None) {
    profileState = ProfileState::SceneProfiling;
    verifyScene.Start(view.consoleText, OnComplete(ProfileState::SceneProfiling));
  }
  ShowLabel(ProfileState::SceneProfiling);
}

void WebGLVerifyProfiles::ShowLabel(ProfileState run) {
  // The label names what a click will do: end the run if it is going, begin it otherwise.
  const bool isRunning = profileState == run;
  if (run == ProfileState::TemplateProfiling) {
    SubView::SetLabel(templateBtn, isRunning ? "结束Template" : "开始Template");
  } else {
    SubView::SetLabel(sceneBtn, isRunning ? "结束Scene" : "开始Scene");
  }
}

}  // namespace tavrine
