#pragma once

#include <string>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/base/callback.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class EffectControl;

/// An effect that flies to a target, which may move, and tells when it hits and when it is done. Both callbacks are
/// taken before either runs, so that one may start the next flight.
class Projectile : public Behaviour {
  TAVRINE_OBJECT(Projectile, Behaviour)

 public:
  /// `sourceScale` is the caster's, for the hit effect.
  virtual void Play(const Vector3& sourceScale, const Ref<Transform>& target, int layer, Action hited,
                    Action complete) = 0;

 protected:
  Projectile() = default;
};

/// The way a flight bends: sideways and upward offsets over its progress, scaled by multipliers that are off at 0.
struct ProjectileCurves {
  /// From the point on the straight path.
  static Vector3 GetOffset(const Vector3& direction, float progress, const Curve& moveXCurve, float moveXMultiplier,
                           const Curve& moveYCurve, float moveYMultiplier);
  static Curve Unit() { return Curve::Constant(0, 1, 1); }
};

/// Flies its own object, faster all the time, and on arrival may leave a hit effect, which the event dispatcher hands
/// to the scripts.
class ProjectileSingle final : public Projectile {
  TAVRINE_OBJECT(ProjectileSingle, Projectile)

 public:
  void Play(const Vector3& sourceScale, const Ref<Transform>& target, int layer, Action hited,
            Action complete) override;
  /// Releases the last hit effect and asks for a new one; the request's id, or 0 without names.
  int ShowHitEff();

  const std::string& GetBundleName() const { return bundleName; }
  void SetBundleName(const std::string& name) { bundleName = name; }
  const std::string& GetAssetName() const { return assetName; }
  void SetAssetName(const std::string& name) { assetName = name; }

  void OnWake() override;
  void OnFrame() override;
  void OnDisable() override { ReleaseHitEffect(); }

  float speed = 5, acceleration = 10;
  Curve moveXCurve = ProjectileCurves::Unit();
  float moveXMultiplier = 0;
  Curve moveYCurve = ProjectileCurves::Unit();
  float moveYMultiplier = 0;
  bool hitEffectWithRotation = true;
  std::string bundleName, assetName;

  Vector3 sourceScale{1};
  Ref<Transform> target;
  int layer = 0;
  Action hited, complete;
  Vector3 startPosition{0}, normalPosition{0};
  float currentSpeed = 0;
  Ref<EffectControl> effect;
  Vector3 targetPosition{0};
  Ref<SceneObject> editorPreObj;
  int goItemId = 0;

 protected:
  void OnDestroy() override { ReleaseHitEffect(); }

 private:
  void Arrive();
  void OnHitEffectLoaded(int id, const Ref<SceneObject>& instance);
  void ReleaseHitEffect();
};

/// One of several flights of a ProjectileMulitiply, which moves its effect object.
struct ProjectileObject {
  void Play(const Vector3& scale, const Vector3& position, int playLayer);
  /// Once a frame while it plays.
  void Update(const Vector3& targetPosition);
  bool IsPlaying() const { return playing; }

  Ref<EffectControl> effectTemplate;
  float delay = 0, speedBase = 5;
  Curve speedCurve = ProjectileCurves::Unit();
  float speedMultiplier = 5;
  Curve moveXCurve = ProjectileCurves::Unit();
  float moveXMultiplier = 1;
  Curve moveYCurve = ProjectileCurves::Unit();
  float moveYMultiplier = 1;
  Vector3 targetOffset{0};
  Ref<EffectControl> hitEffect;
  Vector3 sourceScale{1};
  float delayTime = 0;
  int layer = 0;
  Ref<EffectControl> effect;
  Vector3 startPosition{0}, normalPosition{0};
  bool playing = false, started = false;

  static void Declare(Declaration<ProjectileObject>& type);
};

/// Flies several effects at one target. The first arrival is the hit; the last, the completion.
class ProjectileMulitiply final : public Projectile {
  TAVRINE_OBJECT(ProjectileMulitiply, Projectile)

 public:
  /// While a flight is pending, a new one only completes at once.
  void Play(const Vector3& sourceScale, const Ref<Transform>& target, int layer, Action hited,
            Action complete) override;

  void OnFrame() override;

  std::vector<ProjectileObject> projectileObjects;
  Ref<Transform> target;
  Vector3 targetPosition{0};
  Action hited, complete;
};

}  // namespace tavrine
