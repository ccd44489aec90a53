#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"

namespace tavrine {

class Camera;
class RectTransform;

/// A drawable under a point.
struct RaycastResult {
  Ref<SceneObject> sceneObject;
  /// None on an overlay canvas.
  Ref<Camera> camera;
  int sortingOrder = 0;
  /// Of the canvas that draws it, from the camera.
  float distance = 0;
  /// Where the canvas that draws it comes among canvases of equal order, and the drawable's place in its drawing order.
  uint64_t canvasOrder = 0;
  int depth = 0;
};

/// What every event carries. Scripts may keep one beyond its handler; see Share.
struct BaseEventData : std::enable_shared_from_this<BaseEventData> {
  virtual ~BaseEventData() = default;

  /// Set by a handler of the update-selected event that has taken this frame's keys for itself.
  bool used = false;
};

/// A move by an arrow key. Submit and cancel come with one too, that has no direction.
struct AxisEventData : BaseEventData {
  enum class MoveDirection { Left, Up, Right, Down, None };

  MoveDirection moveDir = MoveDirection::None;
  Vector2 moveVector;
};

/// One finger or mouse button, from event to event.
struct PointerEventData : BaseEventData {
  /// The pointer id of the left mouse button; the others count down from it. A finger's is its finger id.
  static constexpr int kMouseId = -1;

  /// In the rectangle's space, seen through the camera of the press; none when the pointer misses its plane.
  std::optional<Vector2> GetPositionIn(const RectTransform& rect) const;

  int pointerId = kMouseId;
  int fingerId = 0;
  MouseButton button = MouseButton::Left;
  Vector2 position, delta, pressPosition, scrollDelta;
  RaycastResult pointerCurrentRaycast, pointerPressRaycast;
  /// The objects that took the press, and that would take its click and its drag.
  Ref<SceneObject> pointerPress, pointerClick, pointerDrag;
  /// The object under the pointer, then its ancestors.
  std::vector<Ref<SceneObject>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  /// A handler of the potential drag clears it to get the drag from the first pixel.
  bool useDragThreshold = true;
};

/// The event as scripts hold it: the record itself, or a copy of one that lives on the stack.
template <class Data>
std::shared_ptr<Data> Share(Data& data) {
  const auto owner = data.weak_from_this().lock();
  return owner ? std::static_pointer_cast<Data>(owner) : std::make_shared<Data>(data);
}

}  // namespace tavrine
