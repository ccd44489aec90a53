/*
 * Exposes the event records, the event system, its input module and the raycaster to Lua.
 * BindToolkitEvents is the entry point: it registers the records and EventTrigger in one module,
 * then the other components in a second one. RaycastAll in the second takes and returns records of
 * the first.
 */
#include "engine/gfx/components/camera.h"
#include "engine/lua/lua_state.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/events/event_trigger.h"
#include "ui/toolkit/events/graphic_raycaster.h"
#include "ui/toolkit/events/input_module.h"
#include "ui/toolkit/toolkit_bindings.h"

namespace tavrine {
namespace {

void BindEventData(const LuaModule& events) {
  events.Class<RaycastResult>("RaycastResult")
      .ReadOnly("sceneObject", &RaycastResult::sceneObject)
      .ReadOnly("camera", &RaycastResult::camera)
      .ReadOnly("sortingOrder", &RaycastResult::sortingOrder);
  // Writable, so a script's update-selected handler can claim the frame's keys.
  events.Class<BaseEventData>("BaseEventData").Variable("used", &BaseEventData::used);
  events.Class<AxisEventData, BaseEventData>("AxisEventData")
      .ReadOnly("moveDir", &AxisEventData::moveDir)
      .ReadOnly("moveVector", &AxisEventData::moveVector)
      .Enum<AxisEventData::MoveDirection>("MoveDirection");
  // A script can make its own record for RaycastAll, which reads just the position and fingerId. A
  // fresh one has finger id 0.
  events.Class<PointerEventData, BaseEventData>("PointerEventData")
      .Constructor<>()
      .ReadOnly("pointerId", &PointerEventData::pointerId)
      .Variable("fingerId", &PointerEventData::fingerId)
      .ReadOnly("button", &PointerEventData::button)
      .Variable("position", &PointerEventData::position)
      .ReadOnly("delta", &PointerEventData::delta)
      .ReadOnly("pressPosition", &PointerEventData::pressPosition)
      .ReadOnly("scrollDelta", &PointerEventData::scrollDelta)
      .ReadOnly("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast)
      .ReadOnly("pointerPressRaycast", &PointerEventData::pointerPressRaycast)
      .ReadOnly("pointerPress", &PointerEventData::pointerPress)
      .ReadOnly("pointerClick", &PointerEventData::pointerClick)
      .ReadOnly("pointerDrag", &PointerEventData::pointerDrag)
      .ReadOnly("dragging", &PointerEventData::dragging)
      .Variable("eligibleForClick", &PointerEventData::eligibleForClick);
  events.Class<EventTrigger>("EventTrigger");
}

// Returns the hits, where the C++ function fills the caller's vector. The raycast is not forced,
// so a swiping finger can get an empty list.
std::vector<RaycastResult> RaycastAll(const PointerEventData& event) {
  std::vector<RaycastResult> results;
  EventSystem::RaycastAll(event, results);
  return results;
}

}  // namespace

void BindToolkitEvents(LuaModule& lua) {
  BindEventData(lua.Module("Engine.InputEvents"));
  const LuaModule ui = lua.Module("Engine.UI");
  // Assigning selected goes through SetSelected and so sends deselect and select. The default
  // pointer id is given again because a member pointer does not carry default arguments.
  ui.Class<EventSystem>("EventSystem")
      .ReadOnly("current", &EventSystem::GetCurrent)
      .Variable("selected", &EventSystem::GetSelected, &EventSystem::SetSelected)
      .Variable("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .Function("IsPointerOverSceneObject",
                WithDefaults(&EventSystem::IsPointerOverSceneObject, PointerEventData::kMouseId))
      .Function("RaycastAll", &RaycastAll);
  // IsRaycastHitAny belongs to the base module but is offered under this class.
  ui.Class<StandaloneInputModule>("StandaloneInputModule")
      .Function("IsRaycastHitAny", &BaseInputModule::IsRaycastHitAny);
  ui.Class<GraphicRaycaster>("GraphicRaycaster");
}
}  // namespace tavrine
