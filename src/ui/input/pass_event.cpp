/*
 * Finds the next object under the pointer and relays clicks to it.
 */
#include "ui/input/pass_event.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/events/event_system.h"

namespace tavrine {

TAVRINE_DEFINE(PassEvent, "Tavrine.PassEvent") {}
TAVRINE_DEFINE(PassPointerClickEvent, "Tavrine.PassPointerClickEvent") {}
TAVRINE_DEFINE(PassPointerDownEvent, "Tavrine.PassPointerDownEvent") {}
TAVRINE_DEFINE(PassPointerUpEvent, "Tavrine.PassPointerUpEvent") {}

Ref<SceneObject> PassEvent::FindObjectBelow(const PointerEventData& event) {
  // Reused between calls. The chosen object is returned before any handler runs, so a nested
  // search may refill it.
  static std::vector<RaycastResult> results;
  EventSystem::RaycastAll(event, results);
  for (const RaycastResult& hit : results) {
    if (hit.sceneObject != event.pointerCurrentRaycast.sceneObject) return hit.sceneObject;
  }
  return nullptr;
}

void PassPointerClickEvent::OnPointerClick(PointerEventData& event) {
  // Each pass searches anew, so the click follows whatever the submit left below.
  PassEventDown(event, &ISubmitHandler::OnSubmit);
  PassEventDown(event, &IPointerClickHandler::OnPointerClick);
}

}  // namespace tavrine
