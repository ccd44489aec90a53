/*
 * Guards calls to an animator that address states and parameters by name. A name becomes a hash
 * through GetStringId; state calls then look for the state on the animator's layers, and parameter
 * calls pass through MayReach. That one tests only animators with an override controller, against
 * a set of hashes cached per base controller, and lets the others through. The caches are shared
 * by all callers and are not locked, so calls belong on one thread.
 */
#include "actors/animation/animator_utility.h"

#include <unordered_map>
#include <unordered_set>

#include "core/srp_time.h"
#include "engine/animation/animator/animator_controller.h"

namespace tavrine {
namespace {

constexpr float kCleanInterval = 5;

// For the whole process.
struct Caches {
  std::unordered_map<std::string, int> stringIdDic;
  /// Base controller -> the hashes of its parameters.
  std::unordered_map<Ref<AnimatorController>, std::unordered_set<int>> animatorParametersDic;
  /// Frame time of the last purge.
  float lastCleanTime = 0;
} caches_;

}  // namespace

int AnimatorUtility::GetStringId(const std::string& name) {
  const auto [place, isNew] = caches_.stringIdDic.try_emplace(name, 0);
  // One lookup both finds and inserts; the 0 is only a placeholder until the hash replaces it.
  if (isNew) place->second = NameHash(name);
  return place->second;
}

bool AnimatorUtility::IsExistsState(const Ref<Animator>& animator, int stateId) {
  if (!animator) return false;
  const int layers = animator->GetLayerCount();
  for (int layer = 0; layer < layers; ++layer) {
    if (animator->HasState(layer, stateId)) return true;
  }
  return false;
}

bool AnimatorUtility::HasState(const Ref<Animator>& animator, int layer, int stateId) {
  // The range is tested first, so that the animator is not asked about a layer it does not have.
  if (!animator || layer < Animator::kAnyLayer || layer >= animator->GetLayerCount()) return false;
  return animator->HasState(layer, stateId);
}

void AnimatorUtility::CrossFadeInFixedTime(const Ref<Animator>& animator, const std::string& stateName,
                                           float fixedTransitionDuration) {
  const int id = GetStringId(stateName);
  // The state may be on any layer. The test also covers a missing animator, so the call after it
  // needs no check of its own.
  if (IsExistsState(animator, id)) animator->CrossFade(id, fixedTransitionDuration);
}

void AnimatorUtility::Play(const Ref<Animator>& animator, const std::string& stateName, int layer, int normalizedTime) {
  if (HasState(animator, layer, GetStringId(stateName))) {
    // The time is a whole number, so it picks the start of a pass and not a point within one.
    animator->Play(stateName, layer, static_cast<float>(normalizedTime));
  }
}

bool AnimatorUtility::MayReach(const Ref<Animator>& animator, int id) {
  // Has to come first: TryGetAnimatorSharedController also answers false for no animator, and here
  // that would let the call through.
  if (!animator) return false;
  Ref<AnimatorController> controller;
  return !TryGetAnimatorSharedController(animator, controller) || IsExistsParameter(animator, controller, id);
}

float AnimatorUtility::GetFloat(const Ref<Animator>& animator, const std::string& name) {
  const int id = GetStringId(name);
  // A dropped read yields 0, which a caller cannot tell from a parameter that is 0. GetInteger
  // does the same, and GetBool yields false.
  return MayReach(animator, id) ? animator->GetFloat(id) : 0;
}

bool AnimatorUtility::GetBool(const Ref<Animator>& animator, const std::string& name) {
  const int id = GetStringId(name);
  return MayReach(animator, id) && animator->GetBool(id);
}

int AnimatorUtility::GetInteger(const Ref<Animator>& animator, const std::string& name) {
  const int id = GetStringId(name);
  return MayReach(animator, id) ? animator->GetInteger(id) : 0;
}

void AnimatorUtility::SetFloat(const Ref<Animator>& animator, const std::string& name, float value) {
  if (const int id = GetStringId(name); MayReach(animator, id)) animator->SetFloat(id, value);
}

void AnimatorUtility::SetBool(const Ref<Animator>& animator, const std::string& name, bool value) {
  if (const int id = GetStringId(name); MayReach(animator, id)) animator->SetBool(id, value);
}

void AnimatorUtility::SetInteger(const Ref<Animator>& animator, const std::string& name, int value) {
  if (const int id = GetStringId(name); MayReach(animator, id)) animator->SetInteger(id, value);
}

void AnimatorUtility::SetTrigger(const Ref<Animator>& animator, const std::string& name) {
  if (const int id = GetStringId(name); MayReach(animator, id)) animator->SetTrigger(id);
}

void AnimatorUtility::ResetTrigger(const Ref<Animator>& animator, const std::string& name) {
  if (const int id = GetStringId(name); MayReach(animator, id)) animator->ResetTrigger(id);
}

void AnimatorUtility::SetLayerWeight(const Ref<Animator>& animator, const std::string& stateName, float weight) {
  SetLayerWeight(animator, GetStringId(stateName), weight);
}

void AnimatorUtility::SetLayerWeight(const Ref<Animator>& animator, int stateId, float weight) {
  if (!animator) return;
  const int layers = animator->GetLayerCount();
  for (int layer = 0; layer < layers; ++layer) {
    // The return ends the search, so further layers with the same state keep their weights. If no
    // layer holds it, nothing changes.
    if (animator->HasState(layer, stateId)) return animator->SetLayerWeight(layer, weight);
  }
}

// Past the bound, destroyed controllers are purged at most every few seconds; while none has gone, the calls go
// through untested.
bool AnimatorUtility::TryGetAnimatorSharedController(const Ref<Animator>& animator,
                                                     Ref<AnimatorController>& controller) {
  // Cleared so that a caller does not go on with an old value. Once a base is found it stays set,
  // even if the result is false because the cache is full.
  controller = nullptr;
  const auto override = animator ? animator->GetController().As<OverrideController>() : nullptr;
  if (!override || !override->base) return false;
  controller = override->base;
  auto& entries = caches_.animatorParametersDic;
  const float now = SRPTime::GetFrameTime();
  const auto bound = static_cast<size_t>(maxCacheRuntimeAnimatorControllerCount);
  // Both must hold, and the time moves on only with a purge: after one at 20 the next comes later
  // than 25, and only if the cache is full again.
  if (now - caches_.lastCleanTime > kCleanInterval && entries.size() >= bound) {
    caches_.lastCleanTime = now;
    // The reference stays in the map as a key after its controller is destroyed, but then tests as
    // empty.
    std::erase_if(entries, [](const auto& entry) { return !entry.first; });
  }
  // With a bound of 300, 299 entries leave room for the one that IsExistsParameter may add. At 300
  // the test is off for every controller, cached ones included, until a purge makes room.
  return entries.size() < bound;
}

bool AnimatorUtility::IsExistsParameter(const Ref<Animator>& animator, const Ref<AnimatorController>& controller,
                                        int id) {
  // Expects an animator, and a controller from TryGetAnimatorSharedController, which keeps the
  // bound. The first animator seen with a base fills the set, and others that share the base reuse
  // it. The set is not read again, so parameters must not change while the entry lives.
  const auto [place, isNew] = caches_.animatorParametersDic.try_emplace(controller);
  if (isNew) {
    for (const AnimatorParameter& parameter : animator->GetParameters()) place->second.insert(parameter.GetNameHash());
  }
  return place->second.contains(id);
}

}  // namespace tavrine
