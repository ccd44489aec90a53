#pragma once

#include "engine/canvas/canvas.h"
#include "engine/canvas/rect_transform.h"
#include "engine/input/gestures.h"
#include "engine/scene/component.h"
#include "engine/scene/scenes.h"

namespace tavrine {

class BaseInputModule;

/// The on-screen movement stick. It belongs to one finger at a time, keeps its thumb within `radius` of its centre,
/// and tells scripts the thumb's offset when a drag begins, every `eventInterval` while it lasts, and when it ends.
/// Touches come from the page on the hosts that deliver them, and from the engine's gestures elsewhere.
class UIJoystick : public Behaviour {
  TAVRINE_OBJECT(UIJoystick, Behaviour)
 public:
  enum class JoystickMode { Fixed, Dynamic, LocalDynamic };
  using DragDelegate = Callback<void(float x, float y)>;
  using TouchedDelegate = Callback<void(bool touched, int fingerIndex)>;

  void AddDragBeginListener(const DragDelegate& listener) { OnDragBegin += listener; }
  void AddDragUpdateListener(const DragDelegate& listener) { OnDragUpdate += listener; }
  void AddDragEndListener(const DragDelegate& listener) { OnDragEnd += listener; }
  void AddIsTouchedListener(const TouchedDelegate& listener) { OnIsTouched += listener; }
  void SetDynamicRange(float range, float rangeY, float left, float down);

  bool GetDontStopRaycast() const { return dontStopRaycast; }
  void SetDontStopRaycast(bool value) { dontStopRaycast = value; }
  /// Lets go without telling the end of the drag; the count of fingers stays.
  void ResetJoystick();
  static bool IsUseWebGLTouch();
  /// Whether the UI has something at that screen point; always false without the page's input module.
  bool IsRaycastHitAny(float x, float y);

  void InternalOnDragBeginHandler(int finger, float x, float y);
  void InternalDragHandler(int finger, float x, float y);
  void InternalOnDragEndHandler(int finger, float x, float y);
  void InternalOnDragCancel();
  void OnChangeScene(Scene from, Scene to);

  bool IsTouched() const { return isTouched; }
  int GetFingerIndex() const { return fingerIndex; }
  const Vector2& GetOffset() const { return offset; }

  float radius = 80;
  Ref<SceneObject> visibleRoot;
  Ref<RectTransform> thumb, bg;
  JoystickMode mode = JoystickMode::Fixed;
  float eventInterval = 0.1f;
  bool rotateBG = false;
  bool isAutoFade = false;
  float dynamicRange = 380, dynamicRangeY = 380, leftBorder = 0, downBorder = 0;
  bool dontStopRaycast = false;
  DragDelegate OnDragBegin, OnDragUpdate, OnDragEnd;
  TouchedDelegate OnIsTouched;

 protected:
  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  void OnDragBeginHandler(const Gesture& gesture);
  void OnDragHandler(const Gesture& gesture);
  void OnDragEndHandler(const Gesture& gesture);
  void OnDragCancel(const Gesture& gesture);
  void InternalInternalOnDragCancelHandler(int finger, const Vector2& position);
  void OnHostTouchStart(int finger, const Vector2& position) {
    InternalOnDragBeginHandler(finger, position.x, position.y);
  }
  void OnHostTouchMove(int finger, const Vector2& position) { InternalDragHandler(finger, position.x, position.y); }
  void OnHostTouchEnd(int finger, const Vector2& position) { InternalOnDragEndHandler(finger, position.x, position.y); }
  void Subscribe(bool isOn);
  /// Takes the touch to the stick's place, or refuses it; false when the touch is ignored.
  bool PlaceAt(const Vector2& point);
  Ref<Camera> GetCamera() const;
  void PutBack();

  Ref<Canvas> canvas;
  Ref<RectTransform> thrumParent;
  bool isTouched = false;
  float lastEventTime = 0;
  Vector2 offset{0, 0};
  Vector2 localPos{0, 0};
  int fingerIndex = -1;
  int touchCounter = 0;
  float noFingerTimer = 0;
  Ref<BaseInputModule> inputModule;
};

}  // namespace tavrine
