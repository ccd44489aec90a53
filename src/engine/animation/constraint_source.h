#pragma once

#include <optional>
#include <span>

#include "engine/scene/transform.h"

namespace tavrine {

/// One of the transforms that a constraint follows, and how much it counts against the others.
struct ConstraintSource {
  /// The weighted mean of the world positions of the sources whose transform is alive and whose weight is positive;
  /// none when there is no such source. An aim constrained to the sources looks at it, a position is put there.
  static std::optional<Vector3> GetWeightedPosition(std::span<const ConstraintSource> sources);

  Ref<Transform> sourceTransform;
  float weight = 1;
};

}  // namespace tavrine
