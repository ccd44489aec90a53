#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/physics/collider.h"

namespace tavrine {

/// A trigger and a collider that began (`isEntered`) or ceased to overlap it.
struct ContactPair {
  Ref<Collider> collider, otherCollider;
  bool isEntered = false;
};

struct PhysicsScene;

/// Queries against the enabled colliders, triggers included, where they are now. A ray hits each collider once, from
/// outside: neither a shape that it starts in nor the back of a triangle. Its direction need not have unit length.
class Physics {
 public:
  static constexpr int kAllLayers = -1;

  static std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = kInfinity, LayerMask layerMask = kAllLayers);
  /// Nearest first.
  static std::vector<RayHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                        LayerMask layerMask = kAllLayers);
  /// Fills `hits` with the nearest that fit, nearest first, and returns how many. Allocates nothing.
  static int RaycastInto(const Ray& ray, std::span<RayHit> hits, float maxDistance = kInfinity,
                         LayerMask layerMask = kAllLayers);

  /// Brings the colliders that moved or changed up to date now; the next query would do it otherwise.
  static void SyncTransforms();

  /// After each fixed step's trigger pass that changed an overlap: the pairs that changed since the last one, in the
  /// order of the trigger's own entered and exited callbacks.
  static inline Callback<void(PhysicsScene scene, std::vector<ContactPair> pairs)> contactEvent;
};

/// The one collision world, as a value that scripts can hold and query.
struct PhysicsScene {
  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                LayerMask layerMask = Physics::kAllLayers) const {
    return Physics::Raycast(ray, maxDistance, layerMask);
  }
};

}  // namespace tavrine
