#pragma once

#include "engine/animation/curve.h"
#include "engine/animation/gradient.h"
#include "engine/math/math.h"

namespace tavrine {

/// The parts of a mesh particle's animation. Each is a pure function of the progress p, 0 at the start of the life
/// and 1 at its end. A curve that content leaves out is empty and reads as 0.

enum class MoveType { TargetDistance, Square, Curve };
enum class SquareMoveDir { Z, Y, X };
enum class ParticleRotationType { TargetEuler, Curve };
enum class ParticleScaleType { TargetScale, Curve };
enum class ColorGradientType { life };

struct Move {
  bool enable = false;
  MoveType type = MoveType::Curve;
  Vector3 moveDistance{0}, moveAxesPow{1};
  /// x: the side of the square, y: laps over the life.
  Vector2 moveSquareDistance{0};
  SquareMoveDir squareMoveDir = SquareMoveDir::Z;
  Curve curveX, curveY, curveZ;
  Vector3 curveDisScale{0};

  /// The offset from the start position.
  Vector3 GetTrsMove(float p) const;
  static void Declare(Declaration<Move>& type);
};

struct Rotation {
  bool enable = false;
  ParticleRotationType type = ParticleRotationType::TargetEuler;
  /// Euler angles, in degrees, reached at the end.
  Vector3 axesVelocity{0}, axesVelocityPow{1};
  Curve curveX, curveY, curveZ;
  Vector3 curveScale{1};

  /// Euler angles added to the start angles.
  Vector3 GetTrsRotation(float p) const;
  static void Declare(Declaration<Rotation>& type);
};

struct Scale {
  bool enable = false;
  ParticleScaleType type = ParticleScaleType::Curve;
  Vector3 scaleTarget{1};
  /// Only x, y and z are used.
  Vector4 scaleAxesPow{1, 1, 1, 0};
  Vector3 scaleAxesOffset{0};
  bool enableFollowCurveX = true;
  Curve curveX, curveY, curveZ;
  Vector3 curveScale{1};

  /// The factor of the start scale.
  Vector3 GetTrsScale(float p) const;
  static void Declare(Declaration<Scale>& type);
};

/// The renderer evaluates the gradient itself.
struct ColorGradient {
  bool enable = true;
  ColorGradientType type = ColorGradientType::life;
  std::optional<Gradient> gradient;

  static void Declare(Declaration<ColorGradient>& type);
};

struct UVAnimation {
  /// Columns and rows; fewer than one count as one.
  Vector2Int tiles{1, 1};
  Curve lifeCurve;
  /// The frames used.
  int count = 1;
  /// Passes over the sheet in a life.
  float cycles = 1;
  bool enable = false;

  /// (column offset, row offset, columns, rows) of the frame. Frame 0 is the top left; rows are counted from the top.
  Vector4 GetSheet(float p) const;
  static void Declare(Declaration<UVAnimation>& type);
};

struct UV0ZWAnimation {
  bool enable = false;
  Curve uvZCurve, uvWCurve;

  /// (z, w, 0, 0).
  Vector4 GetUV(float p) const;
  static void Declare(Declaration<UV0ZWAnimation>& type);
};

}  // namespace tavrine
