/*
 * Picks the event system in charge, lets its input module work once a frame, and keeps the
 * selection. Enabled systems queue in a shared list whose front is the current one; when that is
 * disabled, the next takes over. Swipe gestures mark and free fingers in a small slot table, whose
 * frame counts let RaycastAll skip its work while that option is on.
 */
#include "ui/toolkit/events/event_system.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/events/execute_events.h"
#include "ui/toolkit/events/graphic_raycaster.h"
#include "ui/toolkit/events/input_module.h"

namespace tavrine {
namespace {

std::vector<Ref<EventSystem>> enabledSystems;

Ref<BaseInputModule> FindModule(const Ref<const EventSystem>& system) {
  const auto module = system ? system->GetComponent<BaseInputModule>() : nullptr;
  return module && module->IsActiveAndEnabled() ? module : nullptr;
}

bool IsOverUi(const Vector2& position) {
  const auto module = FindModule(EventSystem::GetCurrent());
  return module && module->IsRaycastHitAny(position);
}

}  // namespace

TAVRINE_DEFINE(EventSystem, "Engine.UI.EventSystem") {
  type.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

Ref<EventSystem> EventSystem::GetCurrent() { return enabledSystems.empty() ? nullptr : enabledSystems.front(); }

void EventSystem::OnEnable() {
  enabledSystems.push_back(this);
  // Kept as members so that OnDisable can take off the same handlers that were added.
  markSwipe_ = [](const Gesture& gesture) { UseRycastStopOptimizeInTouchSwipe(gesture.fingerIndex); };
  unmarkSwipe_ = [](const Gesture& gesture) { UnUseRycastStopOptimizeInTouchSwipe(gesture.fingerIndex); };
  Gestures::isOverUi = &IsOverUi;
  Gestures::onSwipe += markSwipe_;
  Gestures::onSwipeEnd += unmarkSwipe_;
}

void EventSystem::OnDisable() {
  std::erase(enabledSystems, this);
  Gestures::onSwipe -= markSwipe_;
  Gestures::onSwipeEnd -= unmarkSwipe_;
}

void EventSystem::ProcessCurrent() {
  const auto system = GetCurrent();
  if (!system) return;
  ++s_raycastStopFrameCount;
  if (const auto module = FindModule(system)) module->Process(*system);
}

void EventSystem::RaycastAll(const PointerEventData& event, std::vector<RaycastResult>& results, bool isForceRaycast) {
  // Cleared first, so a stopped raycast leaves no old hits. The debug stop holds even for a forced
  // one.
  results.clear();
  if (isRaycastIsStopDebug || (!isForceRaycast && IsStoppedBySwipe(event.fingerId))) return;
  GraphicRaycaster::RaycastAll(event.position, results);
}

bool EventSystem::IsPointerOverSceneObject(int pointerId) const {
  const auto module = FindModule(this);
  return module && module->IsPointerOverSceneObject(pointerId);
}

void EventSystem::SetSelected(Ref<SceneObject> object) {
  if (object == selected_) return;
  BaseEventData event;
  // selected_ is empty while the deselect handler runs, so a value found afterwards came from that
  // handler and wins: going from A to B, a handler that picks C leaves C, and B gets no select
  // event.
  ExecuteEvents::Execute(std::exchange(selected_, nullptr), event, &IDeselectHandler::OnDeselect);
  if (selected_) return;
  selected_ = object;
  ExecuteEvents::Execute(object, event, &ISelectHandler::OnSelect);
}

void EventSystem::UseRycastStopOptimizeInTouchSwipe(int fingerId) {
  s_raycastIsStopInTouchSwipe = true;
  auto slot = std::ranges::find(s_raycastStopFigerids, fingerId);
  // A finger keeps its slot; a new one takes a free slot, marked -1. With all five taken it goes
  // unrecorded, and its raycasts go on.
  if (slot == s_raycastStopFigerids.end()) slot = std::ranges::find(s_raycastStopFigerids, -1);
  if (slot == s_raycastStopFigerids.end()) return;
  *slot = fingerId;
  s_raycastStopFrameCounts[slot - s_raycastStopFigerids.begin()] = s_raycastStopFrameCount;
}

void EventSystem::UnUseRycastStopOptimizeInTouchSwipe(int fingerId) {
  s_raycastIsStopInTouchSwipe = false;
  const auto slot = std::ranges::find(s_raycastStopFigerids, fingerId);
  if (slot != s_raycastStopFigerids.end()) *slot = s_raycastStopFrameCounts[slot - s_raycastStopFigerids.begin()] = -1;
}

void EventSystem::ClearAllUseRycastStopOptimizeInTouchSwipe() {
  s_raycastStopFigerids = s_raycastStopFrameCounts = kFreeSlots;
}

bool EventSystem::IsStoppedBySwipe(int fingerId) {
  // As -1 marks a free slot, it must not be looked up as a finger.
  if (!isRaycastIsStopOptimize || !s_raycastIsStopInTouchSwipe || fingerId == -1) return false;
  // A finger marked at count 10 still hits at 11 and is stopped from 12.
  const auto slot = std::ranges::find(s_raycastStopFigerids, fingerId);
  return slot != s_raycastStopFigerids.end() &&
         s_raycastStopFrameCount - s_raycastStopFrameCounts[slot - s_raycastStopFigerids.begin()] > 1;
}

}  // namespace tavrine
