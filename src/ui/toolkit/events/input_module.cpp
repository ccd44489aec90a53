/*
 * Turns keystrokes, touches and mouse buttons into handler calls sent through ExecuteEvents.
 * Process serves the selected object's keys first, then the fingers, then the mouse if no finger
 * was reported, and last ends the pointers that dropped out. A pointer's state stays in pointers_
 * from frame to frame: GetPointer refreshes it, and Hover, Press, Drag and Release read and change
 * it. What Press stores there decides whom Drag and Release address.
 */
#include "ui/toolkit/events/input_module.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/events/execute_events.h"

namespace tavrine {
namespace {

/// Sends exit to the objects that the pointer left and enter to those it came to.
void Hover(PointerEventData& event, const Ref<SceneObject>& target) {
  // The list runs from the target up to its root, so its front is the object hovered last time. An
  // unchanged target sends nothing.
  if (event.hovered.empty() ? !target : event.hovered.front() == target) return;

  std::vector<Ref<SceneObject>> now;
  for (Ref<Transform> at = target ? target->GetTransform() : nullptr; at; at = at->GetParent()) {
    now.push_back(at->GetSceneObject());
  }
  // The new list is stored before any handler runs, and both loops walk local copies, so a handler
  // that touches event.hovered can't upset them. Moving from a button to its sibling sends exit to
  // the one and enter to the other; their common parent is in both lists and hears nothing.
  const auto before = std::exchange(event.hovered, now);
  for (const auto& object : before) {
    if (std::ranges::count(now, object) == 0)
      ExecuteEvents::Execute(object, event, &IPointerExitHandler::OnPointerExit);
  }
  for (const auto& object : now) {
    if (std::ranges::count(before, object) == 0)
      ExecuteEvents::Execute(object, event, &IPointerEnterHandler::OnPointerEnter);
  }
}

void Press(EventSystem& system, PointerEventData& event) {
  const Ref<SceneObject> target = event.pointerCurrentRaycast.sceneObject;
  event.delta = {};
  event.pressPosition = event.position;
  event.pointerPressRaycast = event.pointerCurrentRaycast;
  event.eligibleForClick = event.useDragThreshold = true;
  event.dragging = false;

  // The old selection goes before the down handlers run, so a selection that they make stands.
  if (ExecuteEvents::FindHandler<ISelectHandler>(target) != system.GetSelected()) system.SetSelected(nullptr);
  event.pointerPress = ExecuteEvents::ExecuteHierarchy(target, event, &IPointerDownHandler::OnPointerDown);
  event.pointerClick = ExecuteEvents::FindHandler<IPointerClickHandler>(target);
  // Without a down handler the press belongs to the click handler, and failing that to the nearest
  // up handler, so that OnPointerUp still finds its object.
  if (!event.pointerPress) event.pointerPress = event.pointerClick;
  if (!event.pointerPress) event.pointerPress = ExecuteEvents::FindHandler<IPointerUpHandler>(target);
  event.pointerDrag = ExecuteEvents::FindHandler<IDragHandler>(target);
  ExecuteEvents::Execute(event.pointerDrag, event, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void Drag(const EventSystem& system, PointerEventData& event) {
  if (!event.pointerDrag || event.delta == Vector2()) return;
  if (!event.dragging) {
    // With a threshold of 10, a pointer pressed at (0, 0) starts no drag at (6, 6), about 8.5
    // away, but does at (8, 8), about 11.3 away. Once dragging is set the distance no longer
    // matters.
    if (event.useDragThreshold && glm::distance(event.pressPosition, event.position) < system.pixelDragThreshold)
      return;
    event.dragging = true;
    ExecuteEvents::Execute(event.pointerDrag, event, &IBeginDragHandler::OnBeginDrag);
  }
  // A button in a scrolling list gives its press up to the list.
  if (event.pointerPress != event.pointerDrag) {
    event.eligibleForClick = false;
    // The press is emptied as its up event goes out, so neither the next Drag nor Release sends it
    // a second one.
    ExecuteEvents::Execute(std::exchange(event.pointerPress, nullptr), event, &IPointerUpHandler::OnPointerUp);
  }
  ExecuteEvents::Execute(event.pointerDrag, event, &IDragHandler::OnDrag);
}

/// Over nothing, it neither clicks nor drops.
void Release(PointerEventData& event, const Ref<SceneObject> target) {
  ExecuteEvents::Execute(event.pointerPress, event, &IPointerUpHandler::OnPointerUp);
  // The click needs the same click handler under the pointer as at the press. Pressing a button's
  // label and releasing on its icon still counts, since both lead up to the button.
  if (event.eligibleForClick && ExecuteEvents::FindHandler<IPointerClickHandler>(target) == event.pointerClick) {
    ExecuteEvents::Execute(event.pointerClick, event, &IPointerClickHandler::OnPointerClick);
  }
  // The drop comes before the end of the drag, and pointerDrag is still set for both, so a drop
  // handler can tell what was dragged.
  if (std::exchange(event.dragging, false)) {
    ExecuteEvents::ExecuteHierarchy(target, event, &IDropHandler::OnDrop);
    ExecuteEvents::Execute(event.pointerDrag, event, &IEndDragHandler::OnEndDrag);
  }
  // With these fields reset, another Release finds no objects and does nothing. ProcessTouch
  // relies on that when it releases a pointer that was never pressed.
  event.eligibleForClick = false;
  event.pointerPress = event.pointerClick = event.pointerDrag = nullptr;
}

// The selection is taken by value, so one stroke keeps its object even when a handler selects
// another. Arrows move on each keystroke; submit and cancel also require that Input reports the
// key as pressed.
void SendKey(const Ref<SceneObject> selected, KeyCode key) {
  using Direction = AxisEventData::MoveDirection;
  AxisEventData event;
  const auto move = [&](Direction direction, float x, float y) {
    event.moveDir = direction;
    event.moveVector = {x, y};
    ExecuteEvents::Execute(selected, event, &IMoveHandler::OnMove);
  };
  if (key == KeyCode::LeftArrow) move(Direction::Left, -1, 0);
  if (key == KeyCode::RightArrow) move(Direction::Right, 1, 0);
  if (key == KeyCode::UpArrow) move(Direction::Up, 0, 1);
  if (key == KeyCode::DownArrow) move(Direction::Down, 0, -1);

  if (!Input::WasKeyPressed(key)) return;
  if (key == KeyCode::Return || key == KeyCode::KeypadEnter)
    ExecuteEvents::Execute(selected, event, &ISubmitHandler::OnSubmit);
  if (key == KeyCode::Escape) ExecuteEvents::Execute(selected, event, &ICancelHandler::OnCancel);
}

void ProcessKeys(EventSystem& system) {
  BaseEventData event;
  ExecuteEvents::Execute(Ref(system.GetSelected()), event, &IUpdateSelectedHandler::OnUpdateSelected);
  // A handler that marks the event as used keeps this frame's keystrokes from becoming moves,
  // submits or cancels. Otherwise the selection is read anew for each stroke, so two arrows in one
  // frame can move on twice.
  if (event.used) return;
  for (const Keystroke& stroke : Input::GetKeystrokes()) SendKey(system.GetSelected(), stroke.key);
}

}  // namespace

TAVRINE_DEFINE(BaseInputModule, "Engine.UI.BaseInputModule") { type.Requires<EventSystem>(); }
TAVRINE_DEFINE(StandaloneInputModule, "Engine.UI.StandaloneInputModule") {}

bool BaseInputModule::IsRaycastHitAny(const Vector2& position) {
  eventData_.position = position;
  EventSystem::RaycastAll(eventData_, raycastResults_, true);
  return !raycastResults_.empty();
}

RaycastResult BaseInputModule::Raycast(const PointerEventData& event) {
  EventSystem::RaycastAll(event, raycastResults_);
  return raycastResults_.empty() ? RaycastResult() : raycastResults_.front();
}

bool StandaloneInputModule::IsPointerOverSceneObject(int pointerId) const {
  const auto found = pointers_.find(pointerId);
  return found != pointers_.end() && found->second->pointerCurrentRaycast.sceneObject;
}

// With nothing reported, every pointer counts as lost and gets its up and exit events before the
// module stops.
void StandaloneInputModule::OnDisable() {
  reported_.clear();
  DropLostPointers();
}

void StandaloneInputModule::Process(EventSystem& system) {
  ProcessKeys(system);

  reported_.clear();
  for (int i = 0; GetInput().IsTouchSupported() && i < GetInput().GetTouchCount(); ++i) {
    ProcessTouch(system, GetInput().GetTouch(i));
  }
  // Once a finger is reported the mouse pointers are not, so DropLostPointers ends them without a
  // click.
  if (reported_.empty() && Input::IsMousePresent() && !EventSystem::isIgnoerMouseEventProcess) ProcessMouse(system);
  DropLostPointers();
}

StandaloneInputModule::Pointer StandaloneInputModule::GetPointer(int id, const Vector2& position) {
  reported_.push_back(id);
  Pointer& event = pointers_[id];
  if (!event) {
    event = std::make_shared<PointerEventData>();
    event->pointerId = id;
    event->position = position;
  }
  // Going from (10, 10) to (14, 10) gives a delta of (4, 0). A new pointer already holds the
  // current position, so its first delta is zero rather than a jump from the origin.
  event->delta = position - std::exchange(event->position, position);
  return event;
}

void StandaloneInputModule::ProcessTouch(EventSystem& system, const Touch& touch) {
  // This must be asked before GetPointer, which adds the entry.
  const bool isNew = !pointers_.contains(touch.fingerId);
  const Pointer event = GetPointer(touch.fingerId, touch.position);
  event->fingerId = touch.fingerId;
  // A cancelled touch hits nothing, so the Release below gets no target and ends the press without
  // a click or a drop.
  event->pointerCurrentRaycast = touch.phase == TouchPhase::Canceled ? RaycastResult() : Raycast(*event);
  Hover(*event, event->pointerCurrentRaycast.sceneObject);

  // A finger id can begin again while its earlier touch is still stored; that one is ended first,
  // so its objects get their up and end events. A finger first seen after its Began phase is
  // pressed all the same.
  if (touch.phase == TouchPhase::Began) Release(*event, nullptr);
  if (isNew || touch.phase == TouchPhase::Began) Press(system, *event);
  Drag(system, *event);
  if (!touch.IsOver()) return;
  Release(*event, event->pointerCurrentRaycast.sceneObject);
  Hover(*event, nullptr);
  pointers_.erase(touch.fingerId);
}

void StandaloneInputModule::ProcessMouse(EventSystem& system) {
  RaycastResult hit;
  for (const MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    const Pointer event = GetPointer(PointerEventData::kMouseId - static_cast<int>(button), Input::GetMousePosition());
    // Left must stay first in the list: its raycast is reused for the other buttons, and it alone
    // sends hover and scroll, which would otherwise go out three times a frame.
    if (button == MouseButton::Left) hit = Raycast(*event);
    event->button = button;
    event->scrollDelta = Input::GetScrollDelta();
    event->pointerCurrentRaycast = hit;
    if (button == MouseButton::Left) {
      Hover(*event, hit.sceneObject);
      if (event->scrollDelta != Vector2())
        ExecuteEvents::ExecuteHierarchy(hit.sceneObject, *event, &IScrollHandler::OnScroll);
    }
    if (Input::WasButtonPressed(button)) Press(system, *event);
    // Press, Drag, Release is the order in which a press and release within one frame still make a
    // click. Press has zeroed the delta, so Drag does nothing in that frame.
    Drag(system, *event);
    if (Input::WasButtonReleased(button)) Release(*event, hit.sceneObject);
  }
}

void StandaloneInputModule::DropLostPointers() {
  const auto isLost = [this](const auto& entry) { return std::ranges::count(reported_, entry.first) == 0; };
  // Handlers may change pointers_, even by disabling this module, so the search starts over each
  // time instead of keeping an iterator. The entry is taken out before its handlers run, so a
  // nested call can't end it twice.
  for (auto lost = std::ranges::find_if(pointers_, isLost); lost != pointers_.end();
       lost = std::ranges::find_if(pointers_, isLost)) {
    const Pointer event = pointers_.extract(lost).mapped();
    Release(*event, nullptr);
    Hover(*event, nullptr);
  }
}

}  // namespace tavrine
