/*
 * Divides the weighted sum by the total weight, so only the proportions count: x of 0 and 4 with
 * weights 1 and 3 give 3.
 */
#include "engine/animation/constraint_source.h"

namespace tavrine {

std::optional<Vector3> ConstraintSource::GetWeightedPosition(std::span<const ConstraintSource> sources) {
  Vector3 sum(0);
  float total = 0;
  for (const ConstraintSource& source : sources) {
    if (!source.sourceTransform || !(source.weight > 0)) continue;
    sum += source.sourceTransform->GetPosition() * source.weight;
    total += source.weight;
  }
  return total > 0 ? std::optional(sum / total) : std::nullopt;
}

}  // namespace tavrine
