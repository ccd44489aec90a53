#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/utility/asset_id.h"
#include "engine/base/callback.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace tavrine {

class ActorTriggers;
class Animator;
class AnimatorTimelineBehaviour;
class Collider;

enum class HurtPositionEnum { Root = 0, HurtPoint = 1 };
enum class HurtRotationEnum { Target = 0, HitDirection = 1 };

/// How a skill's hit lands: in `HitCount` parts, `HitInterval` seconds apart.
struct HurtData {
  std::string Action;
  AssetID HurtEffect;
  HurtPositionEnum HurtPosition = HurtPositionEnum::Root;
  HurtRotationEnum HurtRotation = HurtRotationEnum::Target;
  int HitCount = 0;
  float HitInterval = 0;
  AssetID HitEffect;
  HurtPositionEnum HitPosition = HurtPositionEnum::Root;
  HurtRotationEnum HitRotation = HurtRotationEnum::Target;

  static void Declare(Declaration<HurtData>& type);
};

struct ProjectileData {
  std::string Action;
  HurtPositionEnum HurtPosition = HurtPositionEnum::Root;
  AssetID Projectile;
  Ref<Transform> FromPosition;

  static void Declare(Declaration<ProjectileData>& type);
};

/// A character's hurt and projectile data, its main-role layer and the switches of its reactions.
class ActorController : public Behaviour {
  TAVRINE_OBJECT(ActorController, Behaviour)

 public:
  using PerHit = Callback<void(float)>;

  const std::vector<ProjectileData>& GetProjectiles() const { return projectiles; }
  const std::vector<HurtData>& GetHurts() const { return hurts; }
  const Ref<Transform>& GetTarget() const { return target; }
  void SetTarget(const Ref<Transform>& value);
  bool IsMainRole() const { return isMainRole; }
  /// Puts the area collider on the "MainRole" layer, or on the default one.
  void SetIsMainRole(bool value);

  void EnableEffect(bool enable);
  void EnableHalt(bool enable);
  void EnableCameraShake(bool enable);
  void EnableCameraFOV(bool enable);
  void EnableSceneFade(bool) {}
  void EnableFootsteps(bool enable);
  void StopEffects();

  /// Splits the skill's hit into weighted parts that add up to 1; one whole part without hurt data.
  void PlayHurt(const std::string& skillAction, PerHit perHit);
  Routine PlayHit(HurtData data, PerHit perHit);
  /// Not started: calls `hited` half a second after it is.
  Routine PlayProjectileWithoutEffect(Action hited);

  void OnWake() override;

  std::vector<ProjectileData> projectiles;
  std::vector<HurtData> hurts;
  Ref<Collider> areaCollider;
  AssetID beHurtEffecct;
  Ref<Transform> beHurtPosition;
  bool beHurtAttach = false;
  Ref<ActorTriggers> actorTriggers;
  bool isMainRole = true;
  Ref<Transform> target;
  Ref<Animator> animator;
  float speed = 0;
};

/// Gives the animator's timeline events new times by their names, when it is enabled.
class ActorTimelineEvent : public Behaviour {
  TAVRINE_OBJECT(ActorTimelineEvent, Behaviour)

 public:
  struct EventTime {
    std::string EventName;
    float NormalizedTime = 0;

    static void Declare(Declaration<EventTime>& type);
  };

  using Lookup = std::map<std::string, float, std::less<>>;

  /// A name given twice is logged, and no time changes.
  void RefreshEventTimeline();
  /// Gives each event of the behaviour that the lookup names its time there.
  static void ReplaceTimeline(AnimatorTimelineBehaviour& behaviour, const Lookup& lookup);

  void OnWake() override;
  void OnEnable() override { RefreshEventTimeline(); }

  std::vector<EventTime> eventTimes;
  Ref<Animator> animator;
};

}  // namespace tavrine
