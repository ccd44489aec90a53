/*
 * Turns the touches of one finger into a stick offset for listeners. Page touches and engine
 * gestures both end in the same Internal handlers: the begin handler claims a finger, the drag
 * handler computes the offset, and the end or cancel handler lets go. OnFrame reports the offset
 * at intervals and OnLateFrame centres a free stick. OnWake subscribes to the touch source and
 * OnDestroy must undo it, because the sources outlive the component.
 */
#include "widgets/input/ui_joystick.h"

#include <cmath>

#include "engine/base/clock.h"
#include "engine/canvas/screen_points.h"
#include "engine/scene/declaration.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "host/webgl_touch.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/events/input_module.h"

namespace tavrine {

TAVRINE_DEFINE(UIJoystick, "Tavrine.UIJoystick") {
  type.Field("radius", &UIJoystick::radius)
      .Field("visibleRoot", &UIJoystick::visibleRoot)
      .Field("thumb", &UIJoystick::thumb)
      .Field("bg", &UIJoystick::bg)
      .Field("mode", &UIJoystick::mode)
      .Field("eventInterval", &UIJoystick::eventInterval)
      .Field("rotateBG", &UIJoystick::rotateBG)
      .Field("isAutoFade", &UIJoystick::isAutoFade)
      .Field("dynamicRange", &UIJoystick::dynamicRange)
      .Field("dynamicRangeY", &UIJoystick::dynamicRangeY)
      .Field("leftBorder", &UIJoystick::leftBorder)
      .Field("downBorder", &UIJoystick::downBorder)
      .Field("dontStopRaycast", &UIJoystick::dontStopRaycast);
}

namespace {

// How long OnFrame lets a held stick go on while the gestures report no finger on the screen.
constexpr float kNoFingerSeconds = 3;

// Gives null both when the child is missing and when it has no RectTransform.
Ref<RectTransform> ChildRect(const Transform& parent, std::string_view name) {
  const Ref<Transform> child = const_cast<Transform&>(parent).Find(name);
  return child ? child->GetSceneObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

bool UIJoystick::IsUseWebGLTouch() { return WebGLChannelAgent::IsWeixin() || WebGLDevice::IsMobileWeb(); }

void UIJoystick::OnWake() {
  canvas = Canvas::FindAbove(*this);
  if (!thumb) thumb = ChildRect(*GetTransform(), "thumb");
  if (!bg) bg = ChildRect(*GetTransform(), "bg");
  // Worked out after the search above, so it also holds for a thumb found by name. Drags are
  // measured in this parent's space, and without it InternalDragHandler does nothing.
  if (thumb)
    thrumParent = thumb->GetParent() ? thumb->GetParent()->GetSceneObject()->GetComponent<RectTransform>() : nullptr;
  if (mode == JoystickMode::Dynamic && isAutoFade && visibleRoot) visibleRoot->SetActive(false);
  Subscribe(true);
}

void UIJoystick::OnStart() {
  // The resting place that PutBack returns to, noted before a touch can have moved the root to
  // another spot.
  if (visibleRoot) localPos = Vector2(visibleRoot->GetTransform()->GetLocalPosition());
}

void UIJoystick::OnDestroy() {
  inputModule = nullptr;
  Subscribe(false);
}

// Adds or removes the same set of handlers, so that what OnWake adds OnDestroy takes away.
// IsUseWebGLTouch has to answer alike both times, or the removal would go to the wrong source.
void UIJoystick::Subscribe(bool isOn) {
  const auto change = [isOn](auto& source, const auto& handler) {
    isOn ? void(source += handler) : void(source -= handler);
  };
  if (IsUseWebGLTouch()) {
    change(WebGLTouch::On_TouchStart, WebGLTouch::Handler(BindMethod(this, &UIJoystick::OnHostTouchStart)));
    change(WebGLTouch::On_TouchDown, WebGLTouch::Handler(BindMethod(this, &UIJoystick::OnHostTouchMove)));
    change(WebGLTouch::On_TouchUp, WebGLTouch::Handler(BindMethod(this, &UIJoystick::OnHostTouchEnd)));
    change(WebGLTouch::On_TouchCancel,
           WebGLTouch::Handler(BindMethod(this, &UIJoystick::InternalInternalOnDragCancelHandler)));
    if (isOn) {
      const Ref<SceneObject> events = SceneObject::Find("GameRoot/EventSystem");
      if (events) inputModule = events->GetComponent<BaseInputModule>();
    }
  } else {
    change(Gestures::onTouchStart, Gestures::Handler(BindMethod(this, &UIJoystick::OnDragBeginHandler)));
    change(Gestures::onTouchDown, Gestures::Handler(BindMethod(this, &UIJoystick::OnDragHandler)));
    change(Gestures::onTouchUp, Gestures::Handler(BindMethod(this, &UIJoystick::OnDragEndHandler)));
    change(Gestures::onCancel, Gestures::Handler(BindMethod(this, &UIJoystick::OnDragCancel)));
  }
  change(Scenes::activeSceneChanged, Callback<void(Scene, Scene)>(BindMethod(this, &UIJoystick::OnChangeScene)));
}

void UIJoystick::OnDragBeginHandler(const Gesture& gesture) {
  InternalOnDragBeginHandler(gesture.fingerIndex, gesture.startPosition.x, gesture.startPosition.y);
}
void UIJoystick::OnDragHandler(const Gesture& gesture) {
  InternalDragHandler(gesture.fingerIndex, gesture.position.x, gesture.position.y);
}
void UIJoystick::OnDragEndHandler(const Gesture& gesture) { InternalOnDragEndHandler(gesture.fingerIndex, 0, 0); }
void UIJoystick::OnDragCancel(const Gesture&) { InternalOnDragCancel(); }
void UIJoystick::InternalInternalOnDragCancelHandler(int, const Vector2&) { InternalOnDragCancel(); }

void UIJoystick::SetDynamicRange(float range, float rangeY, float left, float down) {
  dynamicRange = range;
  dynamicRangeY = rangeY;
  leftBorder = left;
  downBorder = down;
}

bool UIJoystick::IsRaycastHitAny(float x, float y) { return inputModule && inputModule->IsRaycastHitAny({x, y}); }

Ref<Camera> UIJoystick::GetCamera() const { return canvas ? canvas->GetWorldCamera() : nullptr; }

// Dynamic jumps to the touch wherever it lands, and LocalDynamic only inside its region. Otherwise
// the root stays put and the touch counts only when it falls within the root's own rectangle.
bool UIJoystick::PlaceAt(const Vector2& point) {
  if (!visibleRoot) return false;
  const auto root = visibleRoot->GetComponent<RectTransform>();
  // The ranges are upper limits in screen coordinates, not sizes: with leftBorder 100 and
  // dynamicRange 380, x must be above 100 and at most 380, a strip 280 wide.
  const bool inRegion =
      point.x > leftBorder && point.x <= dynamicRange && point.y > downBorder && point.y <= dynamicRangeY;
  const bool jumps = mode == JoystickMode::Dynamic || (mode == JoystickMode::LocalDynamic && inRegion);
  if (!jumps) {
    if (!root) return false;
    const std::optional<Vector2> local = ScreenPoints::ToLocal(*root, point, GetCamera());
    return local && root->GetRect().Contains(*local);
  }
  // A local position is relative to the parent, so the point is converted into the parent's space
  // and not the root's.
  const Ref<Transform> parent = visibleRoot->GetTransform()->GetParent();
  const auto parentRect = parent ? parent->GetSceneObject()->GetComponent<RectTransform>() : nullptr;
  if (!parentRect) return false;
  const std::optional<Vector2> local = ScreenPoints::ToLocal(*parentRect, point, GetCamera());
  if (!local) return false;
  visibleRoot->GetTransform()->SetLocalPosition({*local, 0});
  return true;
}

void UIJoystick::InternalOnDragBeginHandler(int finger, float x, float y) {
  // Counted even when the touch is then ignored, because the end handler subtracts one for each
  // finger that lifts.
  touchCounter += 1;
  if (!thumb || IsRaycastHitAny(x, y)) return;
  if (isTouched && fingerIndex != finger) return;
  if (isAutoFade && visibleRoot) visibleRoot->SetActive(true);
  // The same finger began again with no end in between. The old drag is closed with its last
  // offset first, so listeners get an end before the next begin.
  if (isTouched && fingerIndex == finger) {
    OnDragEnd(offset.x, offset.y);
    offset = {0, 0};
  }
  if (!PlaceAt({x, y})) return;
  isTouched = true;
  noFingerTimer = 0;
  fingerIndex = finger;
  OnIsTouched(true, finger);
  // Starting the clock here puts the first update a full eventInterval after the begin.
  lastEventTime = Time::GetTime();
  OnDragBegin(offset.x, offset.y);
}

void UIJoystick::InternalDragHandler(int finger, float x, float y) {
  if (!isTouched || fingerIndex != finger || !thrumParent) return;
  const std::optional<Vector2> local = ScreenPoints::ToLocal(*thrumParent, {x, y}, GetCamera());
  if (!local) return;
  thumb->SetLocalPosition({*local, 0});
  offset = *local;
  const float distance = glm::length(Vector2(thumb->GetLocalPosition()));
  // Beyond the radius the offset keeps its direction and is shortened to the rim. With radius 80,
  // a point at (120, 160) is 200 away, so it is multiplied by 0.4 and becomes (48, 64).
  if (distance > radius) {
    offset = *local * (radius / distance);
    thumb->SetLocalPosition({offset, 0});
  }
  if (rotateBG && bg) {
    const Vector3 at = thumb->GetLocalPosition();
    // The added 90 makes straight down the unrotated pose: a thumb at (0, -80) has an angle of -90
    // and gives 0, and one at (80, 0) gives 90.
    bg->SetLocalEulerAngles({0, 0, std::atan2(at.y, at.x) * kRadToDeg + 90});
  }
}

void UIJoystick::PutBack() {
  if (mode == JoystickMode::Dynamic && isAutoFade && visibleRoot) visibleRoot->SetActive(false);
  // A Fixed stick never leaves its place, so it has nothing to restore.
  if (mode != JoystickMode::Fixed && visibleRoot) visibleRoot->GetTransform()->SetLocalPosition({localPos, 0});
}

void UIJoystick::InternalOnDragEndHandler(int finger, float, float) {
  touchCounter -= 1;
  // With finger 0 on the stick and finger 1 elsewhere the count is 2; lifting finger 1 leaves 1
  // and the stick stays held. Once the count falls below 1, any finger's end releases it.
  if (!isTouched || (touchCounter >= 1 && finger != fingerIndex)) return;
  isTouched = false;
  fingerIndex = -1;
  OnIsTouched(false, -1);
  // The state is cleared before the listeners of OnDragEnd run, so the last offset is kept aside
  // for them.
  const Vector2 last = std::exchange(offset, Vector2(0, 0));
  PutBack();
  OnDragEnd(last.x, last.y);
}

// Forgets every finger at once by zeroing the count. OnDragEnd is not called, and OnIsTouched
// reports false even when the stick was free.
void UIJoystick::InternalOnDragCancel() {
  isTouched = false;
  fingerIndex = -1;
  touchCounter = 0;
  OnIsTouched(false, -1);
  offset = {0, 0};
  if (mode == JoystickMode::Dynamic && isAutoFade && visibleRoot) visibleRoot->SetActive(true);
}

void UIJoystick::ResetJoystick() {
  if (!isTouched) return;
  isTouched = false;
  fingerIndex = -1;
  OnIsTouched(false, -1);
  offset = {0, 0};
  PutBack();
}

void UIJoystick::OnFrame() {
  if (!isTouched) return;
  // Updates go out on time passed and not on movement, so a finger held still keeps sending its
  // offset.
  if (Time::GetTime() >= lastEventTime + eventInterval) {
    lastEventTime = Time::GetTime();
    OnDragUpdate(offset.x, offset.y);
  }
  // Guards against a touch whose end never arrives, which would leave the stick held for good.
  // Without a current gesture there is no finger count to judge by, and the check is skipped.
  const std::optional<Gesture> gesture = Gestures::GetCurrent();
  if (!gesture || gesture->touchCount > 0) return;
  noFingerTimer += Time::GetDeltaTime();
  if (noFingerTimer > kNoFingerSeconds) {
    noFingerTimer = 0;
    ResetJoystick();
  }
}

// Centres the thumb on each frame that the stick is free, which is why none of the release paths
// moves it.
void UIJoystick::OnLateFrame() {
  if (isTouched) return;
  if (thumb) thumb->SetLocalPosition({0, 0, 0});
  if (rotateBG && bg) bg->SetLocalEulerAngles({0, 0, 0});
}

void UIJoystick::OnChangeScene(Scene, Scene) {
  EventSystem::ClearAllUseRycastStopOptimizeInTouchSwipe();
  // A finger held across the change loses the stick, and its further moves are ignored until it
  // touches anew.
  ResetJoystick();
}

}  // namespace tavrine
