#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/base/callback.h"
#include "engine/base/text.h"
#include "engine/scene/object.h"

namespace tavrine {

/// One run of a pool, as the leases that it hands out see it. The pool makes it when it starts and drops it when it
/// stops or is destroyed; leases hold it weakly.
class LeaseRun {
 public:
  using GiveBack = Callback<void(std::string_view bundleName, std::string_view assetName)>;

  explicit LeaseRun(GiveBack giveBack) : giveBack_(std::move(giveBack)) {}
  void Return(std::string_view bundleName, std::string_view assetName) const { giveBack_(bundleName, assetName); }

 private:
  GiveBack giveBack_;
};

/// One reference on an asset of a pool, given back when the lease is dropped, reset or released, like a unique handle:
///
///     AssetLease<Texture> texture = textures.TryGetOrLoadTexture(bundleName, assetName, priority, true);
///     if (!texture) return;  // Not loaded yet: the lease is empty and owes nothing.
///     material->SetMainTexture(texture.Get());
///     texture_ = std::move(texture);  // Held until this is released or destroyed.
///
/// What it promises:
/// - It owes exactly one reference, to the run of the pool that made it. A lease from before a soft restart, or of a
///   pool that no longer exists, gives back nothing when it is dropped: the restart forgot every count, and the same
///   names in the new run are somebody else's. So it is harmless to drop one at any time, during a restart included.
/// - It tests false when it holds nothing, and also once its asset has been destroyed, when it still owes.
/// - A lease of another type takes over the reference; a cast that fails gives it back at once.
///
/// What it does not promise: the reference keeps the pool from unloading the asset, not anything else from destroying
/// it; and once the reference is back, the pool may keep or unload the asset as its rules say. `Ref` is the handle
/// that never owns; this is what owns. Scripts do not see leases: they hold ids and release them by name. Main thread
/// only, as the pools are.
template <class T>
class AssetLease {
 public:
  AssetLease() = default;
  AssetLease(std::nullptr_t) {}
  /// For pools: `asset` carries one reference of `run`, under these names.
  AssetLease(Ref<T> asset, const std::shared_ptr<const LeaseRun>& run, std::string_view bundleName,
             std::string_view assetName)
      : asset_(std::move(asset)), run_(run), bundleName_(Intern(bundleName)), assetName_(Intern(assetName)) {}

  AssetLease(AssetLease&& other) noexcept { Take(other); }
  template <class U>
  requires std::is_convertible_v<U*, T*> AssetLease(AssetLease<U>&& other)
  noexcept : asset_(other.asset_) { TakeRest(other); }
  AssetLease& operator=(AssetLease&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }
  AssetLease(const AssetLease&) = delete;
  AssetLease& operator=(const AssetLease&) = delete;
  ~AssetLease() { Release(); }

  /// Gives the reference back, if it is still owed; empty from then on.
  void Release() {
    asset_ = nullptr;
    const std::shared_ptr<const LeaseRun> run = std::exchange(run_, {}).lock();
    // Emptied first: giving back may run code that looks at this lease.
    const std::string_view bundleName = std::exchange(bundleName_, {}), assetName = std::exchange(assetName_, {});
    if (run) run->Return(bundleName, assetName);
  }
  void reset() { Release(); }

  explicit operator bool() const { return static_cast<bool>(asset_); }
  const Ref<T>& Get() const { return asset_; }
  T* operator->() const { return asset_.operator->(); }
  T& operator*() const { return *asset_; }

  /// The same reference as a lease of U, or an empty lease, and the reference given back, unless the asset is a U.
  template <class U>
  AssetLease<U> As() && {
    AssetLease<U> cast;
    cast.asset_ = asset_.template As<U>();
    if (cast.asset_) {
      cast.TakeRest(*this);
    } else {
      Release();
    }
    return cast;
  }

 private:
  template <class U>
  friend class AssetLease;

  void Take(AssetLease& other) {
    asset_ = std::exchange(other.asset_, nullptr);
    TakeRest(other);
  }
  template <class U>
  void TakeRest(AssetLease<U>& other) {
    other.asset_ = nullptr;
    run_ = std::exchange(other.run_, {});
    bundleName_ = std::exchange(other.bundleName_, {});
    assetName_ = std::exchange(other.assetName_, {});
  }

  Ref<T> asset_;
  std::weak_ptr<const LeaseRun> run_;
  /// Interned, so that a lease costs no memory of its own.
  std::string_view bundleName_, assetName_;
};

}  // namespace tavrine
