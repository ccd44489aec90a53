#pragma once

#include "engine/physics/collider.h"

namespace tavrine {

class Camera;
class Clickable;
class RectTransform;
struct Gesture;

/// A thing in the scene that can be tapped, through the colliders of its Clickable parts.
class ClickableObject : public Behaviour {
  TAVRINE_OBJECT(ClickableObject, Behaviour)
 public:
  void AddClickable(const Ref<Clickable>& clickable);
  void RemoveClickable(const Ref<Clickable>& clickable) { std::erase(clickables_, clickable); }
  void SetClickListener(Action listener) { clickListener_ = std::move(listener); }
  /// While it is off, taps pass through.
  void SetClickable(bool enabled);
  void TriggerClick() { clickListener_(); }

 private:
  std::vector<Ref<Clickable>> clickables_;
  bool clickable_ = true;
  Action clickListener_;
};

/// Makes the colliders of its object, which lies on the layer "Clickable", stand for `owner`.
class Clickable : public Behaviour {
  TAVRINE_OBJECT(Clickable, Behaviour)
 public:
  void SetClickable(bool enabled);
  void OnWake() override;

  Ref<ClickableObject> owner;

 private:
  void OnDestroy() override;

  std::vector<Ref<Collider>> colliders_;
};

/// Turns each tap into a click on the nearest clickable thing, or else into a point of the walkable ground. It sits on
/// the camera that picks.
class ClickManager : public Behaviour {
  TAVRINE_OBJECT(ClickManager, Behaviour)
 public:
  using ClickGroundDelegate = Callback<void(const RayHit&)>;

  /// Returns all listeners.
  ClickGroundDelegate ListenClickGround(const ClickGroundDelegate& callback) { return clickGroundEvent_ += callback; }
  void UnlistenClickGround(const ClickGroundDelegate& callback) { clickGroundEvent_ -= callback; }
  /// Taps between the rectangle's two offsets, read as screen pixels, are ignored.
  void SetResearveArea(const RectTransform& uiRect);
  void OnWake() override;

  static inline Ref<ClickManager> Instance;

 private:
  void OnSimpleTap(const Gesture& gesture);
  void OnDestroy() override;

  Rect reserveRect_;
  Ref<Camera> lookCamera_;
  ClickGroundDelegate clickGroundEvent_;
};

}  // namespace tavrine
