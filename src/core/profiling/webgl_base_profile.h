#pragma once

#include <memory>

#include "core/profiling/webgl_profiles.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Button;
class SceneObject;
class Text;

/// One kind of profile. A kind overrides what it cares about.
class WebGLBaseProfile : public std::enable_shared_from_this<WebGLBaseProfile> {
 public:
  using Completion = WebGLProfiles::Completion;
  enum class FPSModuleType { Lua };

  virtual ~WebGLBaseProfile() = default;

  virtual std::string_view GetClassName() const { return "SrpEngine.WebGL.WebGLBaseProfile"; }
  virtual void OnGameStop() {}
  /// For kinds with buttons of their own, which they clone from `buttonTemplate`.
  virtual void SetView(Ref<SceneObject> /*buttonTemplate*/, Ref<Text> /*console*/, Ref<Button> /*parent*/) {}
  virtual void Start() {}
  /// A kind that collects stops, uploads its files and calls back once.
  virtual void Stop(Completion) {}
  virtual void Update() {}
  virtual void AddEventName(std::string_view) {}
  virtual void OnEnterGameScene() {}
  /// Uploads the kind's files, appends its section to `report` and calls back once.
  virtual void GenerateReport(std::string& /*report*/, Completion callback) { callback(true, ""); }

  // The registry sends each of these only to the kinds that it concerns.
  virtual void Begin(std::string_view /*section*/) {}
  virtual void End() {}
  virtual void BeginModuleCall(FPSModuleType) {}
  virtual void EndModuleCall(FPSModuleType) {}
  virtual void OnPipelineMonitorRenderBegin() {}
  virtual void OnPipelineMonitorRenderEnd() {}
  virtual void OnCameraRenderBegin(Camera*) {}
  virtual void OnEffectEnable(SRPEffect*) {}
  virtual void OnEffectDisable(SRPEffect*) {}
  virtual void OnEffectDestroy(SRPEffect*) {}
  virtual void OnActorRenderEnable(IActorRender*) {}
  virtual void OnActorRenderDisable(IActorRender*) {}
  virtual void OnActorRenderDestroy(IActorRender*) {}
  virtual void SetSceneFocusTransform(Transform*) {}
  virtual void OnLoadSceneBegin(std::string_view) {}
  virtual void OnLoadSceneEnd(std::string_view) {}

  // The content and asset layers' notices, sent only while the kind records. A priority is a
  // WebGLLoadUtility::LoadPriority, which the core cannot name.
  virtual void OnCacheAssetBundle(std::string_view /*bundleName*/, int /*size*/) {}
  virtual void OnUseBundle(std::string_view /*bundleName*/) {}
  virtual void OnUnloadAssetBundle(std::string_view /*bundleName*/) {}
  virtual void OnLoadAsset(std::string_view /*bundleName*/, std::string_view /*assetName*/, const Object& /*asset*/,
                           int64_t /*mem*/) {}
  virtual void OnUnloadAsset(std::string_view /*bundleName*/, std::string_view /*assetName*/) {}
  virtual void OnUseAsset(std::string_view /*bundleName*/, std::string_view /*assetName*/) {}
  virtual void OnDownloadStart(std::string_view /*name*/, int /*waitFrameInQueue*/, int /*loadPriority*/) {}
  virtual void OnDownloadComplete(std::string_view /*name*/, int64_t /*byteSize*/) {}
  virtual void OnUnCompressLzma(std::string_view /*lzmaName*/, std::string_view /*name*/, int64_t /*byteSize*/) {}
  virtual void OnLoadStart(std::string_view /*bundleName*/, std::string_view /*assetName*/, int /*loadPriority*/,
                           bool /*isAsync*/) {}
  virtual void ChangeLoadPriority(std::string_view /*bundleName*/, std::string_view /*assetName*/,
                                  int /*loadPriority*/) {}
  virtual void OnLoadComplete(std::string_view /*bundleName*/, std::string_view /*assetName*/,
                              int /*waitDownloadFrame*/, int /*waitLoadFrame*/) {}
  virtual void OnCreateSceneObject(std::string_view /*bundleName*/, std::string_view /*assetName*/,
                                   const Ref<SceneObject>& /*go*/, int /*loadPriority*/) {}

  // The web page's messages, which reach their kind whether profiling is open or not.
  virtual void ConsoleErrorLog(std::string_view /*errorLog*/) {}
  virtual void RecordInfo(std::string_view /*info*/) {}
  virtual void SetFrameDebugGLCmdNames(std::string_view /*glCmdNames*/) {}
  virtual void OnCaptureFrameDebugCmdData(std::string_view /*frameCmdData*/) {}
};

}  // namespace tavrine
