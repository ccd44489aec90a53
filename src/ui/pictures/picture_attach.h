#pragma once

#include "assets/pools/asset_lease.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"

namespace tavrine {

class UIDataAttach;

/// Names the picture of the drawable on its object, loads it while it is enabled and gives it back when it is not. The
/// drawable shows a low-detail placeholder meanwhile, or nothing.
class PictureAttach : public Behaviour {
  TAVRINE_OBJECT(PictureAttach, Behaviour)
 public:
  enum class LoadState { None, Loading, LoadedAndNeedRelease, LoadedAndDonotRelease };

  /// One try at getting the picture. True when there is nothing more to wait for.
  bool UpdateLoad(bool isRetryDownloadAgain);
  /// The pools are about to forget everything, so an attach that outlives the restart has no request to withdraw.
  static void ForgetReferences() { ++currentRun_; }

  /// Empty for no picture.
  std::string bundleName, assetName;
  /// Where the builder keeps the two names.
  Ref<UIDataAttach> uiData;
  int16_t bundleNameStrId = -1, assetNameStrId = -1;

 protected:
  PictureAttach() = default;

  void TryReadData();
  bool HasNames() const { return !bundleName.empty() && !assetName.empty(); }
  /// Gives the picture back, or withdraws its request.
  void Release();
  /// The same, except that a load which a callback waits for goes on.
  void TryRelease();

  /// Sets the state, and the drawable's picture once it is there. False until then.
  virtual bool TryShow(bool isRetryDownloadAgain) = 0;
  virtual void CancelRequest() = 0;

  /// While it is pending the picture loads even when hidden.
  Action loadComplete;
  LoadState loadState = LoadState::None;
  /// Held while LoadedAndNeedRelease.
  AssetLease<Object> picture;
  /// The names came from a script.
  bool isDynamicLoad = false;

 private:
  static inline int currentRun_ = 0;

  /// The run in which `loadState` was set.
  int run_ = currentRun_;
  bool isDataReaded = false;
};

/// The attaches of one kind that wait for their pictures, in the order they asked. Callbacks may add and remove them.
template <class Attach>
class WaitingAttachs {
 public:
  static void AddImageAttach(Attach& attach) { isRequeued_[&attach] = true; }
  static void RemoveImageAttach(Attach& attach) { isRequeued_.erase(&attach); }
  static int GetCount() { return static_cast<int>(isRequeued_.size()); }

  static void Update() {
    for (const auto& entry : isRequeued_) walked_.push_back(entry.first);
    for (const Ref<Attach>& attach : walked_) {
      if (!isRequeued_.contains(attach)) continue;
      isRequeued_[attach] = false;
      bool isDone = true;
      if (attach) Guarded([&] { isDone = attach->UpdateLoad(false); });
      const bool* isRequeued = FindValue(isRequeued_, attach);
      if (isDone && isRequeued && !*isRequeued) isRequeued_.erase(attach);
    }
    walked_.clear();
  }
  static void OnGameStop() {
    isRequeued_.clear();
    PictureAttach::ForgetReferences();
  }

 private:
  /// True for one that was added since its turn began, which therefore stays.
  static inline OrderedMap<Ref<Attach>, bool> isRequeued_;
  static inline std::vector<Ref<Attach>> walked_;
};

}  // namespace tavrine
