#pragma once

#include <string>

#include "engine/animation/animator/animator.h"

namespace tavrine {

/// The scripts' front to animators. It names states and parameters by string, hashing each name once, and drops calls
/// that address a state the animator lacks, or a parameter that an animator driven by an override controller lacks, so
/// that they do nothing instead of reaching the engine. Every call takes none for an animator and then does nothing.
///
/// Its caches last for the whole process, over restarts: names never change their hashes, and a controller that is
/// destroyed is purged.
class AnimatorUtility {
 public:
  static int GetStringId(const std::string& name);
  static bool IsExistsState(const Ref<Animator>& animator, int stateId);
  /// False for a layer below -1 or beyond the last; -1 is any layer.
  static bool HasState(const Ref<Animator>& animator, int layer, int stateId);
  static void CrossFadeInFixedTime(const Ref<Animator>& animator, const std::string& stateName,
                                   float fixedTransitionDuration);
  static void Play(const Ref<Animator>& animator, const std::string& stateName, int layer, int normalizedTime);

  static float GetFloat(const Ref<Animator>& animator, const std::string& name);
  static bool GetBool(const Ref<Animator>& animator, const std::string& name);
  static int GetInteger(const Ref<Animator>& animator, const std::string& name);
  static void SetFloat(const Ref<Animator>& animator, const std::string& name, float value);
  static void SetBool(const Ref<Animator>& animator, const std::string& name, bool value);
  static void SetInteger(const Ref<Animator>& animator, const std::string& name, int value);
  static void SetTrigger(const Ref<Animator>& animator, const std::string& name);
  static void ResetTrigger(const Ref<Animator>& animator, const std::string& name);

  /// Sets the weight of the first layer that holds the state.
  static void SetLayerWeight(const Ref<Animator>& animator, const std::string& stateName, float weight);
  static void SetLayerWeight(const Ref<Animator>& animator, int stateId, float weight);

  /// Whether the parameter test applies: the animator plays an override controller with a base, whose parameters
  /// fit in the cache. `controller` is then the base.
  static bool TryGetAnimatorSharedController(const Ref<Animator>& animator, Ref<AnimatorController>& controller);
  static bool IsExistsParameter(const Ref<Animator>& animator, const Ref<AnimatorController>& controller, int id);

  static inline int maxCacheRuntimeAnimatorControllerCount = 300;

 private:
  /// Whether a parameter call may go through.
  static bool MayReach(const Ref<Animator>& animator, int id);
};

}  // namespace tavrine
