/*
 * Hands out successive index ranges of a list together with the centre to measure from, and pauses
 * after two full passes until that centre moves.
 */
#include "world/streaming/culling_sweep.h"

#include "engine/gfx/components/camera.h"

namespace tavrine {
namespace {

constexpr int kLoopsBetweenChecks = 2;
constexpr float kSqrStillDistance = 1e-10f;

}  // namespace

std::optional<CullingSweep::Slice> CullingSweep::Advance(int step, int count) {
  if (!centerPoint) {
    if (const auto camera = Camera::GetMain()) centerPoint = camera->GetTransform();
    return std::nullopt;
  }
  const Vector3 center = centerPoint->GetPosition();
  if (loopsSinceCheck_ >= kLoopsBetweenChecks) {
    if (SqrLength(center - lastCenterPosition_) < kSqrStillDistance) return std::nullopt;
    loopsSinceCheck_ = 0;
    lastCenterPosition_ = center;
  }

  // With step 2 and count 5 the slices are 0..2 and 2..4; a count of 0 gives 0..-1, which the
  // callers' loops skip.
  const int first = curCheckCullingIndex_, last = std::min(first + step, count - 1);
  const bool endsLoop = last == count - 1;
  curCheckCullingIndex_ = endsLoop ? 0 : last;
  loopsSinceCheck_ += endsLoop;
  return Slice{first, last, center};
}

}  // namespace tavrine
