#pragma once

#include <deque>
#include <string>

#include "core/profiling/webgl_base_profile.h"
#include "diagnostics/kinds/sub_view.h"
#include "engine/base/callback.h"
#include "engine/math/math.h"

namespace tavrine {

class Bundle;
class Transform;

/// Instantiates each template of every actor and effect template bundle of the manifest once in the live scene, and
/// destroys it again a quarter of a second apart. The errors that content raises meanwhile go to the error log.
class WebGLVerifyTemplateProfile {
 public:
  enum class State {
    None,
    WaitDownload,
    ABDownloading,
    ABDownloaded,
    TemplateLoading,
    TemplateLoaded,
    GoCreating,
    GoCreated
  };
  /// Between two destructions, in seconds.
  static constexpr float kDestroyInterval = 0.25f;

  void Start(Ref<Text> console, Action complete);
  void Stop();
  void Update();
  void SetSceneFocusTransform(Ref<Transform> transform) { scenefocusTransform = std::move(transform); }
  void ConsoleLog(const std::string& text) const;

  bool isOpen = false;
  Ref<Text> consoleText;
  Action completeCallback;
  Ref<Transform> sceneObjectLayerRoot, effectLayerRoot, uiLayerRoot, scenefocusTransform;
  State state = State::None;
  int32_t verifyMaxCount = 0, verifyCount = 0;
  float nextDestoryGoTime = 0;
  std::deque<std::string> waitDownloadABQueue;
  std::deque<Ref<Bundle>> waitLoadTemplateQueue;
  std::deque<Ref<SceneObject>> waitCreateGoQueue, waitDestroyGoQueue;

 private:
  void DownloadNext();
  void LoadTemplates();
  void CreateNext();
  void DestroyNext();
  void Place(const Ref<SceneObject>& instance) const;
  void Finish();
  /// A run that ended or was stopped does not hear of its downloads any more.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

/// Loads every map scene of the manifest in turn, streams its assets in and moves on, then returns to the scene where
/// it started.
class WebGLVerifySceneProfile {
 public:
  enum class State { None, WaitLoadScene, SceneLoading, SceneLoadComplete, SceneEnvLoading, SceneEnvLoaded };
  /// Between two scenes, in seconds.
  static constexpr float kCloseInterval = 1;

  void Start(Ref<Text> console, Action complete);
  void Stop();
  void Update();
  void SetSceneFocusTransform(Ref<Transform> transform) { sceneFocusTransform = std::move(transform); }
  void ConsoleLog(const std::string& text) const;

  bool isOpen = false;
  Ref<Text> consoleText;
  Action completeCallback;
  State state = State::None;
  int32_t verifyMaxCount = 0, verifyCount = 0;
  float nextCloseSceneTime = 0;
  Ref<Transform> sceneFocusTransform;
  std::deque<std::string> waitLoadSceneQueue, waitLoadLoadEnvQueue, waitCloseSceneQueue;
  std::string orignalSceneAbName;
  Vector3 orignalScenePos;

 private:
  void LoadNext();
  void LoadEnvironment();
  void CloseNext();
  void Finish();
  void ReturnToStart();
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

/// The "Verify" view of the profiler panel: a button for each run, one run at a time.
class WebGLVerifyProfiles final : public WebGLBaseProfile {
 public:
  enum class ProfileState { None, TemplateProfiling, SceneProfiling };

  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLVerifyProfiles"; }

  void SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) override;
  void Start() override;
  void Stop(Completion callback) override;
  void Update() override;
  void SetSceneFocusTransform(Transform* transform) override;

  void OnClickTemplateBtn();
  void OnClickSceneBtn();

  bool isOpen = false;
  SubView view;
  Ref<Button> templateBtn, sceneBtn;
  ProfileState profileState = ProfileState::None;
  WebGLVerifyTemplateProfile verifyTemplate;
  WebGLVerifySceneProfile verifyScene;

 private:
  void CreateView();
  /// The label of the run's button.
  void ShowLabel(ProfileState run);
  Action OnComplete(ProfileState run);
};

}  // namespace tavrine
