#pragma once

#include <optional>
#include <span>

#include "engine/scene/transform.h"

namespace tavrine {

/// How far away a model or an effect is still shown. The last two are never culled.
enum class CameraCullingDisType {
  Cull30,
  Cull50,
  Cull70,
  Cull90,
  Cull120,
  Cull150,
  Cull180,
  Cull220,
  Cull260,
  Cull300,
  CullNone,
  MAX
};

/// A number from a scene's tables; one that names no radius is never culled.
constexpr CameraCullingDisType ToCullingDisType(int stored) {
  const bool hasRadius = stored >= 0 && stored < static_cast<int>(CameraCullingDisType::CullNone);
  return hasRadius ? static_cast<CameraCullingDisType>(stored) : CameraCullingDisType::CullNone;
}

/// Walks a list a slice at a time and measures from a centre. It rests a few sweeps after the centre has stopped.
class CullingSweep {
 public:
  /// In metres, by class.
  using Radii = std::array<float, static_cast<size_t>(CameraCullingDisType::CullNone)>;
  struct Slice {
    int first, last;
    Vector3 center;
  };

  explicit CullingSweep(const Radii& cullingDistance) : cullingDistance_(cullingDistance) {}

  /// The next `step` + 1 of `count` items; the last of them begins the slice after. None while it rests, and in a call
  /// that finds no centre, which adopts the main camera.
  std::optional<Slice> Advance(int step, int count);

  float GetSqrRadius(CameraCullingDisType disType) const {
    if (disType >= CameraCullingDisType::CullNone) return kSqrEverywhere;
    const float radius = cullingDistance_[static_cast<size_t>(disType)] * cullingDistanceFactor;
    return radius * radius;
  }
  /// A radius of zero hides nothing.
  static bool IsWithin(float sqrDistance, float sqrRadius) { return sqrRadius <= 0 || sqrDistance <= sqrRadius; }

  Ref<Transform> centerPoint;
  float cullingDistanceFactor = 1;

 private:
  static constexpr float kSqrEverywhere = 1e11f;

  Radii cullingDistance_;
  int curCheckCullingIndex_ = 0;
  /// Sweeps completed since the centre was recorded.
  int loopsSinceCheck_ = 0;
  Vector3 lastCenterPosition_{-999999, -999999, 999999};
};

}  // namespace tavrine
