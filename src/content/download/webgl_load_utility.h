#pragma once

#include <cstdint>
#include <string>

#include "content/cache/webgl_shared_buffers.h"
#include "engine/assets/bundle.h"
#include "engine/base/callback.h"
#include "engine/net/web_request.h"

namespace tavrine {

class IWebGLLoad;

/// The download queue. A request is answered at once from the bundle cache, joins a download of the same bundle, or
/// waits at its priority until the pump has room for it. Dependencies are never fetched implicitly.
class WebGLLoadUtility {
 public:
  /// The one scale of urgency for downloads, asset loads and preloads.
  enum class LoadPriority {
    StealLow,
    Steal,
    AttachEffect,
    SceneLow,
    Low,
    SceneActorLow,
    SceneActorNormal,
    Normal,
    ActorAnimationClip,
    SceneActorHigh,
    UISprite,
    UIRawImage,
    High,
    RenderSync,
    UIRenderSync,
    Sync,
    LogicSync,
    WxSync
  };
  static constexpr int kMaxPriorityCount = 18;

  /// Priorities that share a budget.
  enum class LimitCountGroup { Steal, Low, Middle, High, Sync, Max };

  enum class LoadResult {
    Succ,
    /// Not in the manifest; nothing was fetched.
    NotExists,
    /// The file has the wrong size or could not be stored.
    ErrorFile,
    /// The network failed on every attempt.
    BadError,
    /// The file arrived but no bundle could be made of it.
    ExceptionFile,
    /// Every requester withdrew while it was waiting.
    Cancel
  };

  /// One bit for each kind of requester, so that each can withdraw without disturbing the others.
  enum class LoadRequester {
    Unknown = 1 << 0,
    SpritePool = 1 << 1,
    SpriteAtlasPool = 1 << 2,
    TexturePool = 1 << 3,
    MaterialPool = 1 << 4,
    MeshPool = 1 << 5,
    AvatarPool = 1 << 6,
    AnimationPool = 1 << 7,
    SkeletonPool = 1 << 8,
    TemplatePool = 1 << 9,
    Scene = 1 << 10,
    Steal = 1 << 11,
    SceneMeshLoader = 1 << 12,
    SceneMeshHighLoader = 1 << 13,
    Dependence = 1 << 14,
    SceneMeshPools = 1 << 15,
    AssetCheckProfile = 1 << 16,
    GPUSkinAttachPoint = 1 << 17,
    GPUSkinAnimClip = 1 << 18
  };

  /// A bundle that is handed over, whatever the result, carries one reference of the bundle cache for its receiver.
  using Completion = Callback<void(Ref<Bundle>, LoadResult)>;
  using StealCompletion = Callback<void(const std::string& bundleName, bool isSucc)>;
  using TextCompletion = Callback<void(bool ok, const std::string& text)>;
  /// The buffer is the receiver's to release, also after a failure.
  using PackCompletion = Callback<void(bool ok, WebGLSharedBuffers::Buffer)>;
  /// Takes over a fetched pack and says whether it could be read.
  using PackReader = Callback<bool(WebGLSharedBuffers::Buffer)>;

  static inline IWebGLLoad* iWebglLoad = nullptr;
  /// While set, the asset pools leave the bundles of the login attachment pack alone.
  static inline bool isOffDownloadLoginAttachLzma = false;

  /// Downloads in flight, and attempts ever started.
  static inline int downloadingCount = 0, totaDownloadCount = 0;
  /// The distinct bundles that were queued.
  static inline int downloadedAsstetBundleCount = 0;
  static inline int64_t downloadedAssetBundleSize = 0;
  /// Bytes of completed downloads.
  static inline int64_t totalDownloadedAssetBundleSize = 0;

  /// Throws Error for a value outside the scale.
  static void CheckPriority(LoadPriority priority);

  /// `ipAddress` is the client's own, quoted in failure lines.
  static void Initialize(std::string ipAddress);
  /// The pump.
  static void Update();
  /// Drops every download without calling anyone. It may be called from a completion.
  static void Clear();

  /// Before Initialize the request is dropped and never answered. Throws Error for a priority outside the scale.
  static void DownloadAssetBundle(const std::string& bundleName, Completion complete, LoadPriority loadPriority,
                                  LoadRequester loadRequester = LoadRequester::Unknown);
  /// A download that is left without requesters is cancelled by the next pump, unless it is in flight.
  static void CancleDownload(std::string_view bundleName, LoadRequester loadRequester);
  /// Only ever raises it.
  static void TryChangeDownloadPriority(std::string_view bundleName, LoadPriority newLoadPriority);
  /// Serves the WxSync requests now, outside the pump.
  static void FlushWxSyncReqDownload();

  /// Background downloads of bundles that nobody has asked for yet. They return true when the callback will come with
  /// the end of a download, and false when it has run already. The first keeps the bundles loaded for `cacheTime`
  /// seconds.
  static bool StealDownload(const std::string& bundleName, bool includeDeps, StealCompletion callback, int cacheTime);
  static bool StealDownloadLow(const std::string& bundleName, StealCompletion callback);

  /// Whether the bundle's file is shipped or cached.
  static bool IsInCache(std::string_view bundleName);
  /// Whether the bundle was queued since the last Clear.
  static bool IsDownloaded(std::string_view bundleName);

  /// Up to `tryCount` attempts, at least one, of `timeout` seconds each. An answer longer than `maxBytes` fails its
  /// try.
  static void RequestGet(std::string url, TextCompletion complete, int tryCount, int timeout,
                         size_t maxBytes = WebRequest::kMaxBodySize);
  /// Fetches a pack from the host's cache, the shipped files, the file cache or the network. A file whose header is
  /// wrong, or whose MD5 is not `md5` when that is 32 hexadecimal digits, is a failed try; a local copy that fails is
  /// deleted and costs no try.
  static void RequestGetLzma(std::string url, PackCompletion complete, int tryCount, int timeout,
                             bool isTryUseSyncLoadFromWxCache, std::string_view md5 = {});
  /// The same for a pack that is read as it arrives: one that `read` refuses counts as damaged too.
  static void RequestAndReadLzma(std::string url, PackReader read, Callback<void(bool ok)> complete, int tryCount,
                                 int timeout);

  static void SetDoloadSpeedRatio(float ratio);
  static void SetBusyQueueDownloadingCount(int count);
  static void SetMaxSynLoadCountOnce(int count);
  static void SetIsUseSyncLoadFromWxCache(bool isUse);
  static void SetWebGlLoadInterface(IWebGLLoad* host) { iWebglLoad = host; }
  static void SetDelDiskCacheFileAction(Callback<void(const std::string&)> action);
  /// Deletes a file from the host's disk cache.
  static void DelDiskCacheFile(const std::string& name);

  static int GetLimitMaxDownloadCount();
  static int GetLimitMaxDownloadByteSize();
  /// In seconds.
  static int CalTimeoutBySize(int size);
  /// Gives the engine's background loading the priority that suits the role level and the view.
  static void CalcBackgroundLoadingPriority();
};

using LoadPriority = WebGLLoadUtility::LoadPriority;
using LoadRequester = WebGLLoadUtility::LoadRequester;

}  // namespace tavrine
