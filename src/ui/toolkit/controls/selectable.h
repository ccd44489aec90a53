#pragma once

#include "engine/gfx/resources/sprite.h"
#include "ui/toolkit/base/ui_behaviour.h"
#include "ui/toolkit/events/event_handlers.h"
#include "ui/toolkit/events/ui_event.h"

namespace tavrine {

class Graphic;

// clang-format off
/// The base of the controls: knows whether it is hovered, pressed or selected, and shows that on its target drawable.
class Selectable : public UIBehaviour,
                   public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                   public IPointerUpHandler, public ISelectHandler, public IDeselectHandler {
  // clang-format on
  TAVRINE_OBJECT(Selectable, UIBehaviour)
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  enum class Transition { None, ColorTint, SpriteSwap };

  /// How one state looks. Without a sprite the image shows its own.
  struct Look {
    static void Declare(Declaration<Look>& type);

    Color tint = kWhite;
    Ref<Sprite> sprite;
  };

  /// Its own switch.
  bool GetInteractable() const { return interactable_; }
  void SetInteractable(bool interactable);
  /// Its own switch and those of the canvas groups above it, as of the last canvas update.
  bool IsInteractable() const { return interactable_ && groupsAllowInteraction_; }
  State GetState() const;
  void Select();

  /// The drawable on its own object, unless the template names another.
  Ref<Graphic> GetTargetGraphic() const { return targetGraphic_; }
  void SetTargetGraphic(Ref<Graphic> graphic);
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition transition);

  void OnPointerEnter(PointerEventData&) override { ChangeState(hoverCount_, hoverCount_ + 1); }
  void OnPointerExit(PointerEventData&) override { ChangeState(hoverCount_, std::max(hoverCount_ - 1, 0)); }
  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnSelect(BaseEventData&) override { ChangeState(isSelected_, true); }
  void OnDeselect(BaseEventData&) override { ChangeState(isSelected_, false); }

 protected:
  /// Runs on enabling and whenever the state changes.
  virtual void DoStateTransition(State state, bool instant);
  bool IsUsable() const { return IsActiveAndEnabled() && IsInteractable(); }
  /// Whether the event is of the primary button or a finger, and the control usable.
  bool Accepts(const PointerEventData& event) const { return event.button == MouseButton::Left && IsUsable(); }

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override { OnCanvasGroupChanged(); }
  void OnCanvasGroupChanged() override;

 private:
  friend class SelectableMgr;

  template <class T>
  void ChangeState(T& part, const T& value) {
    const State before = GetState();
    part = value;
    if (IsActiveAndEnabled() && GetState() != before) DoStateTransition(GetState(), false);
  }
  void Show(State state, bool instant);
  void Wear(const Look& look, bool instant);
  void ClearLook() { Wear({}, true); }
  void RefreshCanvasGroups();

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  Ref<Graphic> targetGraphic_;
  Look normal_, highlighted_{{0.96f, 0.96f, 0.96f}}, pressed_{{0.78f, 0.78f, 0.78f}}, selected_{{0.96f, 0.96f, 0.96f}};
  Look disabled_{{0.78f, 0.78f, 0.78f, 0.5f}};
  float fadeDuration_ = 0.1f;

  int hoverCount_ = 0;
  bool isPressed_ = false, isSelected_ = false;
  bool groupsAllowInteraction_ = true;
};

/// Collects the controls whose canvas groups may have changed, so that each looks at them once a frame.
class SelectableMgr {
 public:
  static void SetDirtyForCanvasGroup(Selectable* selectable);
  /// The first step of the canvas update. It skips those destroyed meanwhile.
  static void Refresh();
};

/// Raises `onClick` for a left click or a submit, while it is usable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  TAVRINE_OBJECT(Button, Selectable)
 public:
  void OnPointerClick(PointerEventData& event) override {
    if (Accepts(event)) onClick.Invoke();
  }
  void OnSubmit(BaseEventData&) override {
    if (IsUsable()) onClick.Invoke();
  }

  UIEvent<> onClick;
};

}  // namespace tavrine
