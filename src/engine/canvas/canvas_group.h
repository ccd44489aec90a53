#pragma once

#include "engine/scene/component.h"

namespace tavrine {

/// Fades, locks or lets pointers through everything on and below its object, while it is enabled.
class CanvasGroup : public Behaviour {
  TAVRINE_OBJECT(CanvasGroup, Behaviour)
 public:
  /// What the groups on and above an object come to.
  struct Effect {
    float alpha = 1;
    bool interactable = true, blocksRaycasts = true;
  };

  static Effect GetEffectOn(const Component& component);

  float GetAlpha() const { return alpha_; }
  bool IsInteractable() const { return interactable_; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  bool IgnoresParentGroups() const { return ignoreParentGroups_; }
  void SetAlpha(float alpha) { Change(alpha_, Clamp01(alpha)); }
  void SetInteractable(bool interactable) { Change(interactable_, interactable); }
  void SetBlocksRaycasts(bool blocks) { Change(blocksRaycasts_, blocks); }
  void SetIgnoreParentGroups(bool ignores) { Change(ignoreParentGroups_, ignores); }

 protected:
  void OnEnable() override { Announce(); }
  void OnDisable() override { Announce(); }

 private:
  template <class T>
  void Change(T& field, T value) {
    if (std::exchange(field, value) != value && IsActiveAndEnabled()) Announce();
  }
  void Announce();

  float alpha_ = 1;
  bool interactable_ = true, blocksRaycasts_ = true, ignoreParentGroups_ = false;
};

}  // namespace tavrine
