/*
 * Turns the progress of a particle's life, normally 0 to 1, into move, rotation, scale and uv
 * values. Each getter depends on its settings and the progress alone, so calls can come in any
 * order and repeat without effect. A disabled module returns the neutral value for its use, and an
 * enabled one follows a power law, a path or its curves. The declarations at the end bind the
 * settings to their names.
 */
#include "features/particles/particle_modules.h"

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Power shapes the way and scale is the value reached at p = 1: p 0.5, power 2 and scale 8 give 2.
// A power of 0 gives the full scale from the start.
Vector3 Powered(float p, const Vector3& power, const Vector3& scale) {
  return {std::pow(p, power.x) * scale.x, std::pow(p, power.y) * scale.y, std::pow(p, power.z) * scale.z};
}

/// The point on a square of side d, centred on the origin, after `laps` rounds.
Vector2 OnSquare(float d, float laps) {
  // Whole rounds drop out, so each one begins again at (-h, h) and runs right, down, left and up.
  // With d = 4, t = 0.375 is halfway down the right side, at (2, 0).
  const float t = laps - std::trunc(laps), h = d / 2;
  if (t <= 0.25f) return {4 * d * t - h, h};
  if (t <= 0.5f) return {h, d * (1 - 4 * (t - 0.25f)) - h};
  if (t <= 0.75f) return {d * (1 - 4 * (t - 0.5f)) - h, -h};
  return {-h, 4 * d * (t - 0.75f) - h};
}

}  // namespace

Vector3 Move::GetTrsMove(float p) const {
  if (!enable) return Vector3(0);
  if (type == MoveType::TargetDistance) return Powered(p, moveAxesPow, moveDistance);
  if (type == MoveType::Square) {
    // x is the side and y the number of rounds in a life: 2 rounds at p = 0.25 make half a round,
    // the corner opposite the start.
    const Vector2 uv = OnSquare(moveSquareDistance.x, moveSquareDistance.y * p);
    // The direction names the axis that stays at 0. A value outside the three falls through to the
    // curves.
    switch (squareMoveDir) {
      case SquareMoveDir::Z:
        return {uv.x, uv.y, 0};
      case SquareMoveDir::Y:
        return {uv.y, 0, uv.x};
      case SquareMoveDir::X:
        return {0, uv.x, uv.y};
    }
  }
  return {curveX.Evaluate(p) * curveDisScale.x, curveY.Evaluate(p) * curveDisScale.y,
          curveZ.Evaluate(p) * curveDisScale.z};
}

Vector3 Rotation::GetTrsRotation(float p) const {
  if (!enable) return Vector3(0);
  // axesVelocity acts as the total turn at the end of life: 360 with power 1 gives 180 at half
  // life.
  if (type == ParticleRotationType::TargetEuler) return Powered(p, axesVelocityPow, axesVelocity);
  return {curveX.Evaluate(p) * curveScale.x, curveY.Evaluate(p) * curveScale.y, curveZ.Evaluate(p) * curveScale.z};
}

Vector3 Scale::GetTrsScale(float p) const {
  if (!enable) return Vector3(1);
  if (type == ParticleScaleType::TargetScale) {
    // The offset is added after the power law, so target 2 with offset 0.5 runs from 0.5 to 2.5
    // for a positive power.
    return Powered(p, Vector3(scaleAxesPow), scaleTarget) + scaleAxesOffset;
  }
  const float x = curveX.Evaluate(p) * curveScale.x + scaleAxesOffset.x;
  // Uses x with its own scale and offset on all axes, for an even scale.
  if (enableFollowCurveX) return Vector3(x);
  return {x, curveY.Evaluate(p) * curveScale.y + scaleAxesOffset.y,
          curveZ.Evaluate(p) * curveScale.z + scaleAxesOffset.z};
}

// Returns the offset of the frame's tile, then the column and row counts. With 4 by 4 tiles, count
// 16, cycles 2 and a linear curve, p = 0.8125 gives q = 1.625, f = 0.625 and frame 9, which is row
// 2, column 1: (0.25, 0.25, 4, 4).
Vector4 UVAnimation::GetSheet(float p) const {
  if (!enable) return {0, 0, 1, 1};
  const float columns = static_cast<float>(std::max(tiles.x, 1)), rows = static_cast<float>(std::max(tiles.y, 1));
  const float q = cycles * p;
  const float f = lifeCurve.Evaluate(q - std::floor(q));
  const float frame = std::floor(f * static_cast<float>(count - 1));
  const float row = std::floor(frame / columns);
  // Rows count from the top while the offset grows upwards, hence the reversal.
  return {(frame - row * columns) / columns, (rows - row - 1) / rows, columns, rows};
}

Vector4 UV0ZWAnimation::GetUV(float p) const {
  if (!enable) return Vector4(0);
  return {uvZCurve.Evaluate(p), uvWCurve.Evaluate(p), 0, 0};
}

void Move::Declare(Declaration<Move>& type) {
  type.Field("enable", &Move::enable)
      .Field("type", &Move::type)
      .Field("moveDistance", &Move::moveDistance)
      .Field("moveAxesPow", &Move::moveAxesPow)
      .Field("moveSquareDistance", &Move::moveSquareDistance)
      .Field("squareMoveDir", &Move::squareMoveDir)
      .Field("curveX", &Move::curveX)
      .Field("curveY", &Move::curveY)
      .Field("curveZ", &Move::curveZ)
      .Field("curveDisScale", &Move::curveDisScale);
}

void Rotation::Declare(Declaration<Rotation>& type) {
  type.Field("enable", &Rotation::enable)
      .Field("type", &Rotation::type)
      .Field("axesVelocity", &Rotation::axesVelocity)
      .Field("axesVelocityPow", &Rotation::axesVelocityPow)
      .Field("curveX", &Rotation::curveX)
      .Field("curveY", &Rotation::curveY)
      .Field("curveZ", &Rotation::curveZ)
      .Field("curveScale", &Rotation::curveScale);
}

void Scale::Declare(Declaration<Scale>& type) {
  type.Field("enable", &Scale::enable)
      .Field("type", &Scale::type)
      .Field("scaleTarget", &Scale::scaleTarget)
      .Field("scaleAxesPow", &Scale::scaleAxesPow)
      .Field("scaleAxesOffset", &Scale::scaleAxesOffset)
      .Field("enableFollowCurveX", &Scale::enableFollowCurveX)
      .Field("curveX", &Scale::curveX)
      .Field("curveY", &Scale::curveY)
      .Field("curveZ", &Scale::curveZ)
      .Field("curveScale", &Scale::curveScale);
}

// This module has no getter here; the renderer tests and evaluates the gradient itself.
void ColorGradient::Declare(Declaration<ColorGradient>& type) {
  type.Field("enable", &ColorGradient::enable)
      .Field("type", &ColorGradient::type)
      .Field("gradient", &ColorGradient::gradient);
}

// count is separate from tiles, so a sheet may end with empty cells: 14 in 4 by 4 uses frames 0 to
// 13.
void UVAnimation::Declare(Declaration<UVAnimation>& type) {
  type.Field("tiles", &UVAnimation::tiles)
      .Field("lifeCurve", &UVAnimation::lifeCurve)
      .Field("count", &UVAnimation::count)
      .Field("cycles", &UVAnimation::cycles)
      .Field("enable", &UVAnimation::enable);
}

void UV0ZWAnimation::Declare(Declaration<UV0ZWAnimation>& type) {
  type.Field("enable", &UV0ZWAnimation::enable)
      .Field("uvZCurve", &UV0ZWAnimation::uvZCurve)
      .Field("uvWCurve", &UV0ZWAnimation::uvWCurve);
}

}  // namespace tavrine
