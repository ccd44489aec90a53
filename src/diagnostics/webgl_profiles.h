#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/callback.h"

namespace tavrine {

class Camera;
class IActorRender;
class SRPEffect;
class Transform;
class WebGLBaseProfile;

enum class WebGLProfileType {
  WebGLLuaProfile,
  WebGLFpsProfile,
  WebGLErrorLogProfile,
  WebGLCpuProfile,
  WebGLGLRenderInfoProfile,
  WebGLMemoryProfile,
  WebGLDownloadProfile,
  WebGLLoadProfile,
  WebGLAssetProfile,
  WebGLGoProfile,
  WebGLABProfile,
  WebGLLoginProfile,
  WebGLPowerProfile,
  WebGLParticleSystemProfile,
  WebGLSkinProfile,
  WebGLEffectProfile,
  WebGLSceneProfile,
  WebGLUIProfile,
  WebGLFrameDebugProfile,
  WebGLVerifyProfiles,
  WebGLShaderProfiles,
  WebGLAudioProfiles,
  MaxCount
};

/// The registry of profile kinds and the hooks that feed them. Any folder may include this header; while profiling is
/// closed a hook does nothing. Main thread only.
class WebGLProfiles {
 public:
  using Completion = Callback<void(bool success, const std::string& message)>;
  using Maker = Callback<std::shared_ptr<WebGLBaseProfile>()>;
  using GetPixelRatioAction = Callback<float()>;
  using LuaCollectgarbageAction = Callback<double(const std::string& option)>;
  using BatteryAnswer = Callback<void(int level)>;

  static void OnGameUpdateBegin();
  static void OnGameUpdateEnd();
  static void OnLuaUpdateBegin();
  static void OnLuaUpdateEnd();
  static void OnNetClientProcessReadBufferBegin();
  static void OnNetClientProcessReadBufferEnd();
  static void OnPipelineMonitorRenderBegin();
  static void OnPipelineMonitorRenderEnd();
  static void OnCameraRenderBegin(Camera* camera);
  static void OnEffectEnable(SRPEffect* effect);
  static void OnEffectDisable(SRPEffect* effect);
  static void OnEffectDestroy(SRPEffect* effect);
  static void OnActorEnable(IActorRender* actorRender);
  static void OnActorDisable(IActorRender* actorRender);
  static void OnActorDestroy(IActorRender* actorRender);
  static void OnSceneFocusTransformChange(Transform* transform);
  static void OnLoadSceneBegin(std::string_view sceneName);
  static void OnLoadSceneEnd(std::string_view sceneName);
  static void OnEnterGameScene();
  static void OnRoleLevelUp(int level);
  static void OnOtherEvent(std::string_view eventName);

  /// Says which class serves a kind. A kind without one gets the base class, which records nothing.
  static void RegisterKind(WebGLProfileType type, Maker make);
  /// Opens profiling with a fresh instance of every kind.
  static void OpenProfile();
  static bool IsOpen();
  static void CreateProfile(WebGLProfileType type);
  /// Made on first use, open or not.
  static std::shared_ptr<WebGLBaseProfile> GetProfile(WebGLProfileType type);
  static void Update();
  static void OnGameStop();

  // What profiles ask of the host. Until it is installed the answers are 0 and the requests do nothing.
  static void SetPixelRatioAction(GetPixelRatioAction get, Callback<void(float)> set);
  static void SetLuaCollectgarbageAction(LuaCollectgarbageAction action);
  static void SetSystemBatteryAsyncAction(Callback<void(BatteryAnswer)> action);
  static float GetPixelRatio();
  static void SetPixelRatio(float pixelRatio);
  /// In KiB.
  static double GetLuaMem();
  static void SetLuaGCState(bool isLuaGC);
  static void GetSystemBatteryAsync(BatteryAnswer answer);

  static void SetReportUrl(std::string url, std::string id);
  /// What every report file's name begins with. The scripts are asked until they give one.
  static std::string GetTitle();
  /// Fetches a file that the report service stores. The text is the response's body, also after a failure.
  static void DownloadFile(std::string_view fileName, Completion callback);
};

}  // namespace tavrine
