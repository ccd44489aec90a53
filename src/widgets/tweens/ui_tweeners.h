#pragma once

#include <array>

#include "engine/canvas/rect_transform.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace tavrine {

/// One rectangle that a UITweener slides into place.
struct UITweenerItem {
  enum class MoveTypeEnum { LeftToRight, RightToLeft, TopToDown, DownToTop };
  static void Declare(Declaration<UITweenerItem>& type);

  const Ref<RectTransform>& TargetRect() const { return targetRect; }
  MoveTypeEnum MoveType() const { return moveType; }
  uint32_t Distance() const { return distance; }
  tavrine::Ease Ease() const { return ease; }
  bool IsAlpha() const { return isAlpha; }
  tavrine::Ease AlphaEase() const { return alphaEase; }
  float MoveTime() const { return moveTime; }

  Ref<RectTransform> targetRect;
  MoveTypeEnum moveType = MoveTypeEnum::LeftToRight;
  uint32_t distance = 0;
  tavrine::Ease ease = tavrine::Ease::OutQuad;
  bool isAlpha = false;
  tavrine::Ease alphaEase = tavrine::Ease::OutQuad;
  float moveTime = 0;
  bool copyEase = false;
};

/// Slides its items from `distance` away into the places they have, and optionally fades them in, each time it is
/// enabled. The slides start in the late step of the next frame.
class UITweener : public Behaviour {
  TAVRINE_OBJECT(UITweener, Behaviour)
 public:
  void Play();
  void StartTween(const UITweenerItem& item);

  Ref<RectTransform> rect;
  std::vector<UITweenerItem> itemList;

 protected:
  void OnWake() override;
  void OnEnable() override { play = true; }
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  void Track(Tween::Handle tween);

  bool play = false;
  std::vector<Tween::Handle> tweenerList;
};

/// Bobs its object along y (or x) with one looping value that every instance shares, so that all move in step. The
/// loop lasts 1 / `speed` seconds and stops with the last enabled instance.
class FloatTween : public Behaviour {
  TAVRINE_OBJECT(FloatTween, Behaviour)
 public:
  static void SetSpeed(int newSpeed) { shared.speed = newSpeed; }
  static int GetSpeed() { return shared.speed; }
  static float GetFloatValue() { return shared.floatValue; }
  /// At process end.
  static void Reset();

  float distance = 10;
  bool is_hor = false;

 protected:
  void OnStart() override { originalPos = GetTransform()->GetLocalPosition(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  /// Shared by every instance for the whole process; the soft restart's kill of all tweens ends the loop.
  struct Shared {
    float floatValue = 0;
    int behaviourCount = 0;
    int speed = 1;
    Tween::Handle tween;
  };
  static Shared shared;

  Vector3 originalPos{0, 0, 0};
};

/// Wobbles its object about z from a table of angles: twice through the table, a rest, and again. One shared counter
/// keeps every instance in step.
class RotateFloatTween : public Behaviour {
  TAVRINE_OBJECT(RotateFloatTween, Behaviour)
 public:
  static constexpr std::array<float, 17> rotateVal = {0,     6.2f,   11.2f,  13.8f, 15,     13.8f,  11.2f, 6.2f, 0,
                                                      -6.2f, -11.2f, -13.8f, -15,   -13.8f, -11.2f, -6.2f, 0};
  static void Reset();

 protected:
  void OnStart() override { originalRotate = GetTransform()->GetLocalEulerAngles(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  /// Shared by every instance for the whole process; the soft restart's kill of all tweens ends the loop.
  struct Shared {
    int rotateFloatValue = 0;
    int rotateBehaviourCount = 0;
    float speed = 1;
    int rotateTabCount = 0;
    Tween::Handle calcVal;
  };
  static Shared shared;

  Vector3 originalRotate{0, 0, 0};
};

}  // namespace tavrine
