#pragma once

#include <vector>

#include "engine/animation/curve.h"
#include "engine/base/callback.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

// Small components that move, turn, colour, show or hide effect and scene objects, each set in content.
namespace tavrine {

class Animator;
class ParticleSystem;
class TrailRenderer;

/// Flies its object to a target along a speed curve, lifted by a jump curve, both read at the seconds since Follow.
/// Once there it stays on the target and calls back in every frame, until the callback releases or disables it.
class FollowTarget : public Behaviour {
  TAVRINE_OBJECT(FollowTarget, Behaviour)

 public:
  void Follow(const Ref<Transform>& newTarget, Action callback);

  void OnEnable() override { time = 0; }
  void OnFrame() override;
  void OnDisable() override { complete = nullptr; }

  Ref<Transform> target;
  Curve speedCurve;
  float speed = 1;
  Curve jumpCurve;
  float jumpHeight = 1;
  Action complete;
  Vector3 normalPosition{0};
  float time = 0;
};

/// Moves its object locally along three curves of the share of time gone, and scales it along a fourth.
class CurveMove : public Behaviour {
  TAVRINE_OBJECT(CurveMove, Behaviour)

 public:
  /// Each axis moves as far as the target lies, in the direction of its curve.
  void MoveTo(const Vector3& target, float time, Action callback);
  void Move(const Vector3& unit, float time, Action callback);
  bool IsMoveing() const { return totalTime > 0; }
  /// Without the callback.
  void StopMove() { totalTime = 0; }

  void OnFrame() override;

  Curve elasticX = Curve::Linear(0, 0, 1, 1), elasticY = Curve::Linear(0, 0, 1, 1),
        elasticZ = Curve::Linear(0, 0, 1, 1), scale = Curve::Linear(0, 0, 1, 1);
  Vector3 startPos{0}, distanceUnit{0};
  float elapseTime = 0, totalTime = 0;
  Action moveEndCallback;
};

/// A magic circle on the ground, sized, turned and timed to a whole length.
class Fazhen : public Behaviour {
  TAVRINE_OBJECT(Fazhen, Behaviour)

 public:
  /// Nothing for (0, 0), or without a size of its own.
  void SetSize(float x, float y);
  void SetRotateY(float angle);
  /// Plays as if `elapseTime` of `totalTime` had gone.
  void Play(float elapseTime, float totalTime);
  void SetInitSpeed(float speed) { initSpeed = speed; }

  void OnWake() override;

  Vector2 originalSize{0};
  Ref<Animator> animator;
  float originalSpeed = 1, originalTime = 0, initSpeed = -1;
};

/// Shows each listed object only while the main camera is within its distance.
class ObjActiveDis : public Behaviour {
  TAVRINE_OBJECT(ObjActiveDis, Behaviour)

 public:
  struct ObjActiveDisItem {
    Ref<SceneObject> obj;
    /// Metres.
    int dis = 0;

    static void Declare(Declaration<ObjActiveDisItem>& type);
  };

  void OnFrame() override;

  std::vector<ObjActiveDisItem> renderList;
};

/// Turns its object about its own axes, in degrees a second.
class SelfRotate : public Behaviour {
  TAVRINE_OBJECT(SelfRotate, Behaviour)

 public:
  void OnFrame() override;

  float x = 0, y = 0, z = 0;
};

/// The same, with the rates taken when it starts.
class RotateThis : public Behaviour {
  TAVRINE_OBJECT(RotateThis, Behaviour)

 public:
  void OnStart() override { rotationVec = {rotationSpeedX, rotationSpeedY, rotationSpeedZ}; }
  void OnFrame() override;

  float rotationSpeedX = 90, rotationSpeedY = 0, rotationSpeedZ = 0;
  Vector3 rotationVec{0};
};

/// Keeps its object's animator off for a while after it starts, counted in fixed steps.
class DelayAnimator : public Behaviour {
  TAVRINE_OBJECT(DelayAnimator, Behaviour)

 public:
  void OnStart() override;
  void OnFrame() override;

  float delayTime = 5, startTime = 0;
  bool needDelay = true;
  Ref<Animator> ani;
};

/// Colours its object's particles, and their trails.
class ParticleColor : public Behaviour {
  TAVRINE_OBJECT(ParticleColor, Behaviour)

 public:
  void SetStartColor(const Color& color);
  void SetTrailsColor(const Color& color);

  void OnEnable() override;

  Ref<ParticleSystem> ps;
};

class TrailRendererController : public Behaviour {
  TAVRINE_OBJECT(TrailRendererController, Behaviour)

 public:
  struct TrailRendererItem {
    Ref<TrailRenderer> renderer;
    Vector3 lastPosition{0};

    static void Declare(Declaration<TrailRendererItem>& type);
  };

  std::vector<TrailRendererItem> trailRendererList;
};

class LimitSceneEffects : public Behaviour {
  TAVRINE_OBJECT(LimitSceneEffects, Behaviour)

 public:
  std::vector<Ref<SceneObject>> effects;
  int curLayer = 0;
};

/// Marks an animator's object for content; it does nothing.
class AnimatorBoneOptimizer : public Behaviour {
  TAVRINE_OBJECT(AnimatorBoneOptimizer, Behaviour)
};

}  // namespace tavrine
