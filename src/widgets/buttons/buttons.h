#pragma once

#include "core/utility/asset_id.h"
#include "engine/tween/tween.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/controls/toggle.h"

namespace tavrine {

class UIDataAttach;
class UIGrayscale;

/// A button that tells its listeners each visual state it enters; the selected state is not told.
class ButtonEx : public Button {
  TAVRINE_OBJECT(ButtonEx, Button)
 public:
  Action ToNormalEvent, ToHighlightedEvent, ToPressedEvent, ToDisabledEvent;

 protected:
  void DoStateTransition(State state, bool instant) override;
};

/// Greys the button on its object by its state, through a grey effect: 0 full colour, 255 fully grey.
class ButtonTransition : public Behaviour {
  TAVRINE_OBJECT(ButtonTransition, Behaviour)
 public:
  void ToNormalHandler() { Apply(normalGray); }
  void ToHighlightedHandler() { Apply(highlightedGray); }
  void ToPressedHandler() { Apply(pressedGray); }
  void ToDisabledHandler() { Apply(disabledGray); }

  Ref<UIGrayscale> gryascale;
  int normalGray = 255, highlightedGray = 255, pressedGray = 255, disabledGray = 0;

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Apply(int level);

  Ref<ButtonEx> button;
};

/// Flips the objects' own active flags on each click of the button on its object or, where there is none, each time
/// the toggle on its object turns on.
class ButtonActivator : public Behaviour {
  TAVRINE_OBJECT(ButtonActivator, Behaviour)
 public:
  void OnClick();
  void OnToggleChanged(bool isOn);

  std::vector<Ref<SceneObject>> objects;

 protected:
  void OnWake() override;

 private:
  Ref<Button> button_;
  Ref<Toggle> toggle_;
};

/// Shrinks its object a little while a usable control on it is pressed, and brings it back on release.
class ButtonClickScale : public Behaviour, public IPointerUpHandler, public IPointerDownHandler {
  TAVRINE_OBJECT(ButtonClickScale, Behaviour)
 public:
  static constexpr float kSeconds = 0.05f;

  void OnPointerUp(PointerEventData& event) override;
  void OnPointerDown(PointerEventData& event) override;

  float ClickUpScale = 1;
  float ClickDownScale = 0.9f;

 protected:
  void OnWake() override;
  void OnDisable() override;

 private:
  void ScaleTo(float scale);

  Tween::Handle tween_;
};

/// Plays the sound whose path the template's string table holds, through the host's audio, when clicked in
/// content-package mode.
class ButtonClickSound : public Behaviour, public IPointerClickHandler {
  TAVRINE_OBJECT(ButtonClickSound, Behaviour)
 public:
  int GetPathStrId() const { return pathStrId; }
  void OnPointerClick(PointerEventData& event) override;

  Ref<UIDataAttach> dataAttach;
  int16_t pathStrId = 0;
};

/// Asks the scripts to play its sound when clicked.
class ClickSound : public Behaviour, public IPointerClickHandler {
  TAVRINE_OBJECT(ClickSound, Behaviour)
 public:
  using ClickDelegate = Callback<void(const std::string& bundleName, const std::string& assetName)>;

  /// Set by the boot object when the game starts, to the scripts' "PlayAudio"; a soft restart clears it.
  static inline ClickDelegate OnClick;

  void OnPointerClick(PointerEventData& event) override;

  AssetID audioAsset;
};

/// Draws its object in front of its siblings while it is pressed.
class PressActivator : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler {
  TAVRINE_OBJECT(PressActivator, Behaviour)
 public:
  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerEnter(PointerEventData& event) override;
  void OnPointerExit(PointerEventData& event) override;

  bool is_click = false;
  /// The number of siblings; the parent's child count when 0.
  int count = 0;

 protected:
  void OnStart() override;
  void OnDisable() override;

 private:
  int real_index = 0;
};

/// One item of a shrinking row: the part whose width changes, the part that slides, and its red point.
struct ShrinkTransList {
  static void Declare(Declaration<ShrinkTransList>& type);

  const Ref<SceneObject>& GetSceneObj() const { return sceneObj; }
  const Ref<SceneObject>& GetMoveObj() const { return move; }
  const Ref<SceneObject>& GetRedPointObj() const { return redPoint; }

  Ref<SceneObject> sceneObj, move, redPoint;
};

/// A row that the toggle on its object widens (on) or narrows (off), sliding each item's moving part in or out.
class ShrinkButton : public Behaviour {
  TAVRINE_OBJECT(ShrinkButton, Behaviour)
 public:
  void ShrinkOrUnShrink(bool value);
  void ToggleIsOnChange(bool value);
  void CheckRedPoint();
  int GetRedPoint() const;
  /// Kills the running tweens where they are.
  void ClearTween();

  int normalWidth = 0;
  int spaceing = 0;
  float changeTime = 0.5f;
  Ref<SceneObject> redPoint;
  std::vector<ShrinkTransList> transList;

 protected:
  void OnStart() override;

 private:
  std::vector<Tween::Handle> tweenList;
};

}  // namespace tavrine
