#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/utility/asset_id.h"
#include "engine/animation/animator/animator.h"
#include "engine/animation/curve.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class ActorTriggers;
class AnimatorEventDispatcher;
class Camera;
class EffectControl;
class Footprint;
class SignalHandle;

/// Supplies the target of a character's reactions.
class IActorTarget {
 public:
  virtual ~IActorTarget() = default;
  virtual Ref<Transform> GetTarget() const = 0;
};

/// A reaction to one animation event of a character, fired after an optional delay in scaled time. Its subscription
/// ends with the owner, which it holds weakly.
class ActorTriggerBase {
 public:
  virtual ~ActorTriggerBase() = default;

  /// Subscribes to `eventName` on the dispatcher.
  virtual void Init(const Ref<ActorTriggers>& actorTriggers, AnimatorEventDispatcher& dispatcher,
                    IActorTarget* actorTarget);
  /// Once a frame; steps the record while it is enabled.
  virtual void Update();
  virtual void UpdateTrigger() {}
  virtual void OnEventTriggered(const Ref<Transform>& source, const Ref<Transform>& eventTarget,
                                const AnimatorStateInfo& stateInfo) = 0;
  /// Ends the subscriptions.
  virtual void Dispose();

  void SetEnalbed(bool isEnabled) { enabled = isEnabled; }
  const Ref<ActorTriggers>& GetActorTriggers() const { return owner_; }
  void SetActorTriggers(const Ref<ActorTriggers>& owner) { owner_ = owner; }

  std::string eventName, btnName;
  float delay = 0;
  std::shared_ptr<SignalHandle> signalHandle;
  Ref<Transform> transform;
  bool enabled = true;
  IActorTarget* target = nullptr;

 protected:
  void OnEvent(const AnimatorStateInfo& stateInfo);

 private:
  Ref<ActorTriggers> owner_;
};

class ActorTriggerEffect final : public ActorTriggerBase {
 public:
  void Init(const Ref<ActorTriggers>& actorTriggers, AnimatorEventDispatcher& dispatcher,
            IActorTarget* actorTarget) override;
  void OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) override {}
  void Dispose() override;
  void StopEffects();

  AssetID effectAsset;
  bool playAtTarget = false;
  Ref<Transform> referenceNode;
  bool isAttach = false, isRotation = false;
  std::string stopEvent;
  bool playAtPos = false;
  std::shared_ptr<SignalHandle> stopHandle;
  std::list<Ref<EffectControl>> effects;

  static void Declare(Declaration<ActorTriggerEffect>& type);
};

/// A hit stop: the global time scale drops to `slowDown` for `haltTime` seconds of real time.
class ActorTriggerHalt final : public ActorTriggerBase {
 public:
  void OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) override;
  void UpdateTrigger() override;
  /// Time scale 1.
  void Reset();
  bool IsHalting() const { return leftTime > 0; }

  float haltTime = 0, slowDown = 0, leftTime = -1;

  static void Declare(Declaration<ActorTriggerHalt>& type);
};

class ActorTriggerSound final : public ActorTriggerBase {
 public:
  void OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) override {}

  AssetID audioAsset;
  int curSoundCount = 0;

  static void Declare(Declaration<ActorTriggerSound>& type);
};

class ActorTriggerCameraShake final : public ActorTriggerBase {
 public:
  void OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) override;

  float duration = 0.25f;
  Vector3 intensity{0, 0.25f, 0.25f};
  Curve damper = Curve::Linear(0, 1, 1, 0);

  static void Declare(Declaration<ActorTriggerCameraShake>& type);
};

class ActorTriggerCameraFOV final : public ActorTriggerBase {
 public:
  void OnEventTriggered(const Ref<Transform>&, const Ref<Transform>&, const AnimatorStateInfo&) override;

  float filedOfView = -5, duration = 0.5f;
  Ref<Camera> mainCamera;
  /// The follow-camera rig above the main camera.
  Ref<Component> cameraFollow;
  float fadeTime = 0;

  static void Declare(Declaration<ActorTriggerCameraFOV>& type);
};

/// Asks for the step's sound at the foot, or at the character.
class ActorTriggerFootstep final : public ActorTriggerBase {
 public:
  void OnEventTriggered(const Ref<Transform>& source, const Ref<Transform>&, const AnimatorStateInfo&) override;

  Ref<Transform> footNode;
  Ref<Footprint> footprint;
  Ref<EffectControl> footsetpDust;
  AssetID audioAsset;

  static void Declare(Declaration<ActorTriggerFootstep>& type);
};

/// The reactions of a character to its animation events, set in content, with one switch for each kind.
class ActorTriggers : public Behaviour, public IActorTarget {
  TAVRINE_OBJECT(ActorTriggers, Behaviour)

 public:
  const std::vector<ActorTriggerEffect>& GetEffects() const { return effects; }
  const std::vector<ActorTriggerHalt>& GetHalts() const { return halts; }
  const std::vector<ActorTriggerSound>& GetSounds() const { return sounds; }
  const std::vector<ActorTriggerCameraShake>& GetCameraShakes() const { return cameraShakes; }
  const std::vector<ActorTriggerCameraFOV>& GetCameraFOVs() const { return cameraFOVs; }
  const std::vector<ActorTriggerFootstep>& GetFootSteps() const { return footsteps; }
  Ref<Transform> GetTarget() const override { return target_; }
  void SetTarget(const Ref<Transform>& value) { target_ = value; }

  // A change reaches every record of the kind. Switching hit stops off ends those that run.
  void SetEnableEffect(bool isEnabled);
  void SetEnableHalt(bool isEnabled);
  void SetEnableCameraShake(bool isEnabled);
  void SetEnableCameraFOV(bool isEnabled);
  void SetEnableSceneFade(bool) {}
  void SetEnableFootsteps(bool isEnabled);
  void StopEffects();

  void OnWake() override;
  void OnFrame() override;
  void OnDisable() override;

  std::vector<ActorTriggerEffect> effects;
  std::vector<ActorTriggerHalt> halts;
  std::vector<ActorTriggerSound> sounds;
  std::vector<ActorTriggerCameraShake> cameraShakes;
  std::vector<ActorTriggerCameraFOV> cameraFOVs;
  std::vector<ActorTriggerFootstep> footsteps;
  Ref<Animator> animator;
  bool enableEffect = true, enableHalt = true, enableCameraShake = true, enableCamera = true, enableSceneFade = true,
       enableFootsteps = true;

 protected:
  void OnDestroy() override;

 private:
  /// Every record, kinds in the order of the frame step.
  template <class Visit>
  void ForEachRecord(Visit visit);

  Ref<Transform> target_;
};

}  // namespace tavrine
