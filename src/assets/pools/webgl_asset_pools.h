#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/pools/asset_lease.h"
#include "assets/pools/pool_rules.h"
#include "assets/pools/scan_list.h"
#include "core/webgl_memory.h"
#include "engine/base/containers.h"

namespace tavrine {

/// Keeps the assets of one type. It downloads their bundles, loads them within per-frame budgets, counts references,
/// and lets idle ones go while memory is short. Nobody is called back: whoever waits for an asset asks again in each
/// frame. A reference is handed out as an AssetLease, which gives it back when dropped; one from before Destroy gives
/// back nothing. Main thread only.
class WebGLAssetPools {
 public:
  using MemoryTag = WebGLMemory::MemoryTag;

  /// Lets the owner of a pool take part in loading and unloading.
  class IAssetPool {
   public:
    virtual void OnLoadAsset(const std::string& /*bundleName*/, const std::string& /*assetName*/, Object& /*asset*/) {}
    /// A refusal ends the frame's search for idle assets.
    virtual bool CanUnloadAsset(const std::string& /*bundleName*/, const std::string& /*assetName*/) { return true; }
    /// The asset is none if something else has destroyed it.
    virtual void OnUnloadAsset(const std::string& bundleName, const std::string& assetName,
                               const Ref<Object>& asset) = 0;

   protected:
    ~IAssetPool() = default;
  };

  struct Setting {
    LoadRequester loadRequester = LoadRequester::Unknown;
    GroupCaps maxLoadCountInFrames{1, 3, 5, 7, 20};
    int maxTotalLoadCountInFrame = 10;
    /// The pool holds templates.
    bool isSceneObject = false;
    IAssetPool* assetPool = nullptr;
  };

  /// What the UI has to do with the loading of templates. It connects these.
  struct ViewHooks {
    using Question = Callback<bool(const std::string& bundleName, const std::string& assetName)>;

    /// A template with low-detail pictures is not handed out before they have loaded.
    Question isNeedLoadTemplateLod, isTemplateLodLoadComplete;
    Callback<void(const std::string& bundleName, const std::string& assetName, LoadPriority)> tryLoadTemplateLod;
    /// A template that the pool did not know was asked for at Sync or above.
    Callback<void(const std::string& bundleName, const std::string& assetName)> onViewLoad;
  };
  static ViewHooks& GetViewHooks();

  /// Off while a loading view is open.
  static inline bool isUseBudgetLimit = true;
  /// Loaded assets, of all pools, whose unload policy is not Normal.
  static inline int totalAssetMemPolicyCount = 0;
  static inline int totalPoolLoadAssetTimes = 0;
  static inline int64_t totalPoolLoadAssetSize = 0;
  /// Renews the budget that all pools share; those that are stepped first get it first.
  static void ClearInEveryFrame() { curTotalPoolsLoadCountInFrame_ = 0; }
  static void DestroyGlobalPoolData();

  void Initialize(const TypeInfo& assetType, const Setting& setting);
  void Update();
  /// Forgets everything, for the restart, which unloads the bundles itself. Every count goes with its record, so the
  /// leases handed out until now give nothing back.
  void Destroy();

  /// Takes no reference. True when something was queued, and from RenderSync up, where the asset is loaded inside the
  /// call if its bundle is at hand. `isRetryDownloadAgain` gives a bundle that has failed another chance.
  bool TryLoadAsset(std::string_view bundleName, std::string_view assetName, LoadPriority loadPriority,
                    bool isRetryDownloadAgain, MemoryTag memoryTag = MemoryTag::Defualt);
  /// A lease of one reference, or an empty one while the asset is not loaded.
  AssetLease<Object> TryGetAsset(std::string_view bundleName, std::string_view assetName);
  /// The same without the profiler's hook: the floor against which a benchmark weighs what the hook costs.
  AssetLease<Object> TryGetAssetUnobserved(std::string_view bundleName, std::string_view assetName);
  AssetLease<Object> TryGetOrLoadAsset(std::string_view bundleName, std::string_view assetName,
                                       LoadPriority loadPriority, bool isRetryDownloadAgain,
                                       MemoryTag memoryTag = MemoryTag::Defualt);
  /// Gives back one reference by name. What a lease does when dropped; nothing in C++ needs it besides.
  void ReleaseAsset(std::string_view bundleName, std::string_view assetName);

  /// Withdraws a load for everyone who waits for it, unless it is asynchronous.
  void TryCancleLoadAsset(std::string_view bundleName, std::string_view assetName);
  /// Only ever raises it.
  void TryChangeLoadPriority(std::string_view bundleName, std::string_view assetName, LoadPriority newLoadPriority);

  /// The loaded asset, without a reference.
  Ref<Object> DetectionAsset(std::string_view bundleName, std::string_view assetName) const;
  bool IsExistsAsset(std::string_view bundleName, std::string_view assetName) const {
    return static_cast<bool>(DetectionAsset(bundleName, assetName));
  }
  bool IsLoadAssetFail(std::string_view bundleName, std::string_view assetName) const;
  int GetRefCount(std::string_view bundleName, std::string_view assetName) const;

  /// Bundles queued for download and assets queued for loading, for the statistics overlay.
  int GetWaitDownloadCount();
  int GetWaitLoadCount();

  /// The assets held now and their estimated bytes.
  int assetCount = 0;
  int64_t assetSize = 0;
  /// The same for every load since launch.
  int totalLoadAssetTimes = 0;
  int64_t totalLoadAssetSize = 0;

 private:
  enum class LoadState { None, WaitLoad, Loading, LoadFail, LoadSucc, LoadSuccButUnloadFlase };
  struct DepAbItem;
  struct AssetBundleItem;
  struct AssetItem;
  using BundlePtr = std::shared_ptr<AssetBundleItem>;
  using AssetPtr = std::shared_ptr<AssetItem>;

  AssetItem* Find(std::string_view bundleName, std::string_view assetName) const;
  /// A lease of one reference, or an empty one unless `item` has its asset.
  template <bool kObserved>
  AssetLease<Object> HandOut(AssetItem* item, std::string_view bundleName, std::string_view assetName);
  bool Request(AssetItem* known, std::string_view bundleName, std::string_view assetName, LoadPriority priority,
               bool isRetryDownloadAgain, MemoryTag memoryTag);
  AssetItem& AddAsset(std::string_view bundleName, std::string_view assetName, LoadPriority priority,
                      MemoryTag memoryTag);
  void OnAssetDestroyPolicyChange(std::string_view bundleName, std::string_view assetName,
                                  WebGLMemory::AssetUnloadPolicy policy);

  void QueueDownload(AssetBundleItem& bundle, LoadPriority priority);
  void RaisePriority(AssetBundleItem& bundle, LoadPriority priority);
  void UpdateDownload(LoadPriority priority);
  void StartDownload(const BundlePtr& bundle);
  void OnDownloaded(AssetBundleItem& bundle, Ref<Bundle> loaded, WebGLLoadUtility::LoadResult result);
  void UpdateRetries();

  void QueueLoad(AssetItem& item, LoadPriority priority);
  void RaisePriority(AssetItem& item, LoadPriority priority);
  void UpdateLoadAsset(LoadPriority priority);
  void FinishLoad(AssetItem& item);
  /// A loaded asset's size and its place in the totals; one that was waiting to be destroyed is kept.
  void CountLoad(AssetItem& item);
  void Account(const AssetItem& item, int sign);

  int VisitIdleAsset(AssetItem& item);
  void UnloadAsset(AssetItem& item);
  void ForgetAsset(AssetItem& item);
  int VisitIdleBundle(AssetBundleItem& bundle);
  bool TryUnloadFile(AssetBundleItem& bundle);
  void ForgetBundle(AssetBundleItem& bundle);
  void DestroyTemplatesLater(AssetBundleItem& bundle);

  static inline int curTotalPoolsLoadCountInFrame_ = 0;

  /// Set while initialised. Leases and listeners hold it weakly, since they may outlive the run and the pool.
  std::shared_ptr<const LeaseRun> self_;
  const TypeInfo* assetType_ = nullptr;
  Setting setting_;
  LifeTimes lifeTimes_{};
  int curTotalLoadCount_ = 0;

  StringMap<BundlePtr> abDic_;
  ByPriority<SafeList<BundlePtr>> waitDownloadList_;
  ByPriority<SafeList<AssetPtr>> waitLoadLists_;
  SafeList<BundlePtr> downloadFailList_;
  ScanList<AssetPtr> waitUnloadAssetList_;
  ScanList<BundlePtr> waitUnloadABList_;
  std::vector<Ref<Object>> waitDelayDestroyList_;
};

}  // namespace tavrine
