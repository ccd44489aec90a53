#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/callback.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Camera;
class SceneObject;
class Object;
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

/// The registry of profile kinds and the hooks that feed them. Every folder above the core may call the hooks; while
/// profiling is closed a hook does nothing. The profiler's folder registers the kinds and the report generator when it
/// starts, so that until then, or in a program without it, a kind is the base class, which records nothing. Main
/// thread only.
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

  /// Whether a kind records now. A hook on a hot path tests only this while its kind is stopped.
  static bool IsRecording(WebGLProfileType type) { return recording[static_cast<size_t>(type)]; }
  /// Kept by the kinds' Start and Stop; profiling's close clears every flag.
  static void SetRecording(WebGLProfileType type, bool isRecording) {
    recording[static_cast<size_t>(type)] = isRecording;
  }

  // The content and asset layers' hooks: each tests its kind's flag, and forwards only while the kind records.
  static void OnCacheAssetBundle(std::string_view bundleName, int size) {
    if (IsRecording(WebGLProfileType::WebGLABProfile)) CacheAssetBundle(bundleName, size);
  }
  static void OnUseBundle(std::string_view bundleName) {
    if (IsRecording(WebGLProfileType::WebGLABProfile)) UseBundle(bundleName);
  }
  static void OnUnloadAssetBundle(std::string_view bundleName) {
    if (IsRecording(WebGLProfileType::WebGLABProfile)) UnloadAssetBundle(bundleName);
  }
  static void OnLoadAsset(std::string_view bundleName, std::string_view assetName, const Object& asset, int64_t mem) {
    if (IsRecording(WebGLProfileType::WebGLAssetProfile)) LoadAsset(bundleName, assetName, asset, mem);
  }
  static void OnUnloadAsset(std::string_view bundleName, std::string_view assetName) {
    if (IsRecording(WebGLProfileType::WebGLAssetProfile)) UnloadAsset(bundleName, assetName);
  }
  static void OnUseAsset(std::string_view bundleName, std::string_view assetName) {
    if (IsRecording(WebGLProfileType::WebGLAssetProfile)) UseAsset(bundleName, assetName);
  }

  // The web page's messages to its kinds.
  static void ConsoleErrorLog(std::string_view errorLog);
  /// 17 integers joined by "|": GL statistics since the page's last message.
  static void SetWebGLRenderInfo(std::string_view info);
  static void SetFrameDebugGLCmdNames(std::string_view glCmdNames);
  static void OnCaptureFrameDebugCmdData(std::string_view frameCmdData);

  // The download queue's, pack reader's, audio back end's and pools' hooks. A priority is a
  // WebGLLoadUtility::LoadPriority, which this header cannot name.
  static void OnDownloadStart(std::string_view name, int waitFrameInQueue, int loadPriority) {
    if (IsRecording(WebGLProfileType::WebGLDownloadProfile)) DownloadStart(name, waitFrameInQueue, loadPriority);
  }
  static void OnDownloadComplete(std::string_view name, int64_t byteSize) {
    if (IsRecording(WebGLProfileType::WebGLDownloadProfile)) DownloadComplete(name, byteSize);
  }
  static void OnUnCompressLzma(std::string_view lzmaName, std::string_view name, int64_t byteSize) {
    if (IsRecording(WebGLProfileType::WebGLDownloadProfile)) UnCompressLzma(lzmaName, name, byteSize);
  }
  static void OnLoadStart(std::string_view bundleName, std::string_view assetName, int loadPriority, bool isAsync) {
    if (IsRecording(WebGLProfileType::WebGLLoadProfile)) LoadStart(bundleName, assetName, loadPriority, isAsync);
  }
  static void ChangeLoadPriority(std::string_view bundleName, std::string_view assetName, int loadPriority) {
    if (IsRecording(WebGLProfileType::WebGLLoadProfile)) ChangeLoad(bundleName, assetName, loadPriority);
  }
  static void OnLoadComplete(std::string_view bundleName, std::string_view assetName, int waitDownloadFrame,
                             int waitLoadFrame) {
    if (IsRecording(WebGLProfileType::WebGLLoadProfile))
      LoadComplete(bundleName, assetName, waitDownloadFrame, waitLoadFrame);
  }

  /// The scene-object pool made a fresh instance of a template.
  static void OnCreateSceneObject(std::string_view bundleName, std::string_view assetName, const Ref<SceneObject>& go,
                                  int loadPriority) {
    if (IsRecording(WebGLProfileType::WebGLGoProfile)) CreateSceneObject(bundleName, assetName, go, loadPriority);
  }

  /// Says which class serves a kind; a kind without one gets the base class.
  static void RegisterKind(WebGLProfileType type, Maker make);
  /// What the report generator hears, beside the kinds: the entry into the game scene and each frame while profiling
  /// is open, and the close of profiling.
  struct ReportHooks {
    void (*onEnterGameScene)() = nullptr;
    void (*update)() = nullptr;
    void (*onGameStop)() = nullptr;
  };
  static void SetReportHooks(ReportHooks hooks);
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
  /// Hands a kind's file to the report service; without one the callback hears of the failure.
  static void UploadFile(const std::string& fileName, const std::string& content, const std::string& mimeType,
                         Completion callback);
  /// A fetched file's body, also after a failure; `isMissing` when the service answered that it has no such file.
  using DownloadAnswer = Callback<void(bool success, bool isMissing, const std::string& text)>;
  /// Fetches a file that the report service stores.
  static void DownloadFile(std::string_view fileName, DownloadAnswer callback);

 private:
  static void CacheAssetBundle(std::string_view bundleName, int size);
  static void UseBundle(std::string_view bundleName);
  static void UnloadAssetBundle(std::string_view bundleName);
  static void LoadAsset(std::string_view bundleName, std::string_view assetName, const Object& asset, int64_t mem);
  static void UnloadAsset(std::string_view bundleName, std::string_view assetName);
  static void UseAsset(std::string_view bundleName, std::string_view assetName);
  static void CreateSceneObject(std::string_view bundleName, std::string_view assetName, const Ref<SceneObject>& go,
                                int loadPriority);
  static void DownloadStart(std::string_view name, int waitFrameInQueue, int loadPriority);
  static void DownloadComplete(std::string_view name, int64_t byteSize);
  static void UnCompressLzma(std::string_view lzmaName, std::string_view name, int64_t byteSize);
  static void LoadStart(std::string_view bundleName, std::string_view assetName, int loadPriority, bool isAsync);
  static void ChangeLoad(std::string_view bundleName, std::string_view assetName, int loadPriority);
  static void LoadComplete(std::string_view bundleName, std::string_view assetName, int waitDownloadFrame,
                           int waitLoadFrame);

  static inline std::array<bool, static_cast<size_t>(WebGLProfileType::MaxCount)> recording{};
};

/// The message codes and connection events of the game-server clients. The clients test `isOpen` before each call;
/// nothing in the client sets it, so a developer's tool decides when it records. Main thread only.
class WebGLSocketProfile {
 public:
  static constexpr uint16_t kReqConnect = 65000, kConnected = 65001, kReqClose = 65002, kClosed = 65003, kError = 65004;

  static void OnSendMsg(uint16_t msgCode, int byteSize);
  static void OnReceiveMsg(uint16_t msgCode, int byteSize);
  static void OnReqConnect(const std::string& address);
  static void OnSocketConnect(const std::string& address);
  static void OnReqCloseSocket(const std::string& address, const std::string& reason);
  static void OnSocketClose(const std::string& address, const std::string& statusCode, const std::string& reason);
  static void OnSocketError(const std::string& address, const std::string& error);

  static inline bool isOpen = false;
  static inline std::vector<uint16_t> msgCodeList;
  /// Real time since start-up of each code's event.
  static inline std::vector<float> timeList;
  static inline std::unordered_set<uint16_t> sendMsgCodeSet, receiveMsgCodeSet;
  /// The size of the first message of each code.
  static inline std::unordered_map<uint16_t, int32_t> codeSizeDic;
  static inline std::deque<std::string> strParamsQueue;
};

/// The hierarchy paths of clicked UI objects with their times. It observes the UI toolkit's clicks once the profiler
/// panel opens, and records while `isOpen` is set, which nothing in the client sets. Main thread only.
class WebGLAutomatedProfile {
 public:
  struct RecordItem {
    std::string path;
    float time = 0;
  };

  /// Ignores the profiler panel's own buttons and a click delivered twice in one moment.
  static void TrackClick(Ref<SceneObject> clicked);
  /// "name|sibling index" of the object and each parent, from the root down, joined by "/"; empty for none.
  static std::string GetTransformPath(const Ref<SceneObject>& target);

  static inline std::vector<RecordItem> recordList;
  static inline bool isOpen = false;
  static inline float startRecordTime = 0;
};

}  // namespace tavrine
