#pragma once

#include "engine/canvas/canvas_group.h"
#include "engine/scene/routine.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {

class Animator;

/// The common part of the components that follow the toggle on their object: they find it when they wake, apply
/// its state then and whenever they are enabled, and hear each change until they are destroyed. One without a toggle
/// logs it and does nothing.
class ToggleFollower : public Behaviour {
  TAVRINE_OBJECT(ToggleFollower, Behaviour)
 public:
  Ref<Toggle> toggle;

 protected:
  ToggleFollower() = default;
  virtual void Apply(bool isOn) = 0;
  /// Finds the toggle, applies its state and subscribes; `quiet` skips the report of a missing toggle.
  void Follow(bool quiet = false);
  void Unfollow();
  void OnWake() override { Follow(); }
  void OnEnable() override;
  void OnDestroy() override { Unfollow(); }

 private:
  void OnChanged(bool isOn) { Apply(isOn); }
};

/// Shows and hides objects with the toggle. The "only" lists are switched in one direction alone.
class ToggleActivator : public ToggleFollower {
  TAVRINE_OBJECT(ToggleActivator, ToggleFollower)
 public:
  void OnToggleChanged(bool isOn);
  static void Transite(const Ref<SceneObject>& object, bool isOn);
  /// Fades the group to the alpha over `transitionTime`, then sets its object's active flag.
  Routine TransiteFade(Ref<CanvasGroup> group, float alphaTarget, bool activeTarget);

  std::vector<Ref<SceneObject>> actives, deactives, activesOnly, deactivesOnly;
  float transitionTime = 0.1f;

 protected:
  void Apply(bool isOn) override { OnToggleChanged(isOn); }
  // It follows from its start, when the objects it names have woken too.
  void OnWake() override {}
  void OnStart() override { Follow(); }
};

/// Sets an animator's bool parameter to the toggle's state, waiting for the animator to be ready when it is not.
class ToggleAnimator : public ToggleFollower {
  TAVRINE_OBJECT(ToggleAnimator, ToggleFollower)
 public:
  void OnToggleChanged(bool isOn);

  Ref<Animator> animator;
  std::string stateName;

 protected:
  void Apply(bool isOn) override { OnToggleChanged(isOn); }

 private:
  bool IsAnimatorReady() const;
  Routine SetWhenReady();
};

/// Gives a graphic the toggled colour when on and its own when off, with a short fade; with `autoHide` a graphic that
/// ends transparent is disabled.
class ToggleColor : public ToggleFollower {
  TAVRINE_OBJECT(ToggleColor, ToggleFollower)
 public:
  void OnValueChanged(bool isOn);

  Ref<Graphic> graphic;
  Color toggledColor = kWhite;
  float transitTime = 0.1f;
  bool autoHide = true;

 protected:
  void Apply(bool isOn) override { OnValueChanged(isOn); }
  void OnWake() override;
  void OnFrame() override;

 private:
  void HideIfClear();

  Color color, colorFrom, colorTo;
  float leftTime = -1;
};

/// Makes controls usable while the toggle is on (`actives`) or off (`deactives`).
class ToggleInteractable : public ToggleFollower {
  TAVRINE_OBJECT(ToggleInteractable, ToggleFollower)
 public:
  void OnToggleChanged(bool isOn);

  std::vector<Ref<Selectable>> actives, deactives;

 protected:
  void Apply(bool isOn) override { OnToggleChanged(isOn); }
};

/// Shows the toggled sprite on the template's image while the toggle is on.
class ToggleSprite : public ToggleFollower {
  TAVRINE_OBJECT(ToggleSprite, ToggleFollower)
 public:
  void OnValueChanged(bool isOn);

  Ref<Image> image;
  Ref<Sprite> toggledSprite;

 protected:
  void Apply(bool isOn) override { OnValueChanged(isOn); }
  void OnWake() override;

 private:
  Ref<Sprite> origin;
};

/// The same on the image of the toggle's own target graphic; without a toggle it does nothing at all.
class UIToggleSprite : public ToggleFollower {
  TAVRINE_OBJECT(UIToggleSprite, ToggleFollower)
 public:
  void OnValueChanged(bool isOn);

  Ref<Sprite> toggledSprite;

 protected:
  void Apply(bool isOn) override { OnValueChanged(isOn); }
  void OnWake() override;

 private:
  Ref<Image> image;
  Ref<Sprite> origin;
};

/// Tells its listeners of each click on its object.
class ToggleClickHandler : public Behaviour, public IPointerClickHandler {
  TAVRINE_OBJECT(ToggleClickHandler, Behaviour)
 public:
  using PointerEventDelegate = Callback<void(std::shared_ptr<PointerEventData>)>;

  void AddClickListener(const PointerEventDelegate& callback) { PointerClickEvent += callback; }
  void RemoveAllListeners() { PointerClickEvent = nullptr; }
  void OnPointerClick(PointerEventData& event) override;

  PointerEventDelegate PointerClickEvent;
};

}  // namespace tavrine
