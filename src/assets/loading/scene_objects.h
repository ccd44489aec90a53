#pragma once

#include <memory>
#include <string>

#include "content/download/webgl_load_utility.h"

namespace tavrine {

class SceneObject;
class Transform;

/// A component that streams the clips of an animator. On the root of an instance it learns how urgent they are.
class IAnimControllerAttach {
 public:
  virtual void SetLoadPriority(LoadPriority loadPriority) = 0;

 protected:
  virtual ~IAnimControllerAttach() = default;
};

/// Makes instances of downloaded templates within per-frame budgets, and keeps released ones for the next request.
/// Every request has an id of its own, which is never given again before the restart, so releasing twice is harmless.
/// Callbacks may create and release. Main thread only.
class SceneObjects {
 public:
  /// (0, none) after a failure or a refusal.
  using Completion = Callback<void(int id, Ref<SceneObject> instance)>;
  /// Runs some frame after the instance has entered the pool, which does not hand it out before.
  using Cleanup = Callback<void(Ref<SceneObject> instance)>;

  /// Lets a requester keep state with its instance, and choose who may have that instance next.
  class IRequester {
   public:
    virtual ~IRequester() = default;
    /// A new instance was made for this request.
    virtual void OnCreate(const Ref<SceneObject>& instance) = 0;
    /// This request got the instance that `previous`, which may be null, had released.
    virtual void OnGetInPool(IRequester* previous) = 0;
    /// Asked while this requester's instance rests in the pool.
    virtual bool IsCanGetInObjPool(IRequester* next) = 0;
    virtual void Dispose() = 0;
  };

  struct Counts {
    /// Instances that exist, those of them in the pool, and those of these whose destroy policy is not Normal.
    int goCount = 0, goCountInPool = 0, goMemPolicyCountInPool = 0;
    /// Requests that wait for their template, and for their turn to be made.
    int waitLoadCount = 0, waitCreatCount = 0;
  };

  /// Off while a loading view is open.
  static inline bool isUseBudgetLimit = true;

  static void Initialize();
  static void Update();
  /// Outstanding requests end without their callbacks; pooled instances, and those in use without a parent, are
  /// destroyed.
  static void OnGameStop();

  /// Returns the request's id, or 0. From RenderSync up, `complete` may run before that. An instance without a parent
  /// survives scene loads. Throws Error for a priority outside the scale.
  static int Create(const std::string& bundleName, const std::string& assetName, bool useGoPool, Completion complete,
                    LoadPriority loadPriority, const Ref<Transform>& parent = nullptr) {
    return InternalCreate(bundleName, assetName, useGoPool, std::move(complete), loadPriority, parent, false, nullptr);
  }
  /// With `isPreloadAttach` the instance is not made before its textures, meshes and clips are loaded.
  static int InternalCreate(const std::string& bundleName, const std::string& assetName, bool useGoPool,
                            Completion complete, LoadPriority loadPriority, const Ref<Transform>& parent,
                            bool isPreloadAttach, std::shared_ptr<IRequester> iRequester);
  /// An instance at once, to be released with ReleaseInObj; none if the template's bundle is not at hand.
  static Ref<SceneObject> TryGetOrCreate(const std::string& bundleName, const std::string& assetName, bool useGoPool,
                                         const Ref<Transform>& parent = nullptr);

  /// Takes the instance back, with `isDelayDestroy` in the next Update. A request that has none yet ends unanswered.
  static void Release(int id, Cleanup cleanup = {}, bool isDelayDestroy = false);
  /// False for an object that is not an instance in use.
  static bool ReleaseInObj(const Ref<Object>& object, Cleanup cleanup = {});

  /// Where an instance in use came from. It is known from after the instance has woken.
  static bool TryGetGoAbAssetName(const Ref<SceneObject>& object, std::string& bundleName, std::string& assetName);
  static Ref<SceneObject> TryGetGoTemplate(const Ref<SceneObject>& object);
  static Counts GetCounts();
};

}  // namespace tavrine
