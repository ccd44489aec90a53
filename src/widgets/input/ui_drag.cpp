/*
 * Moves a UI item with the pointer and hands pointer events on to the objects below. OnBeginDrag
 * records the item's place and sorting, OnDrag moves it, and OnEndDrag undoes both through Resume
 * before the end callbacks run, so those see the item already back. OnDrop runs on the receiving
 * item instead.
 */
#include "widgets/input/ui_drag.h"

#include "engine/base/log.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/rect_transform.h"
#include "engine/canvas/screen_points.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(UIDrag, "Tavrine.UIDrag") {
  type.Field("isCanDrag", &UIDrag::isCanDrag)
      .Field("isCanDrop", &UIDrag::isCanDrop)
      .Field("isResumePos", &UIDrag::isResumePos);
}
TAVRINE_DEFINE(PassDragEvent, "Tavrine.PassDragEvent") {}
TAVRINE_DEFINE(PassPointerClickEventK4, "Tavrine.PassPointerClickEventK4") {}
TAVRINE_DEFINE(PenetratEvent, "Tavrine.PenetratEvent") {}

void UIDrag::OnBeginDrag(PointerEventData&) {
  if (!isCanDrag) return;
  const Ref<SceneObject> object = GetSceneObject();
  Ref<Canvas> canvas = object->GetComponent<Canvas>();
  // A canvas left over from a drag that was not wound up is reused, and its sorting is not
  // mistaken for the item's own.
  if (canvas && canvas != dragCanvas_) {
    sortingBefore_ = Sorting{canvas->GetOverrideSorting(), canvas->sortingOrder};
  } else if (!canvas) {
    canvas = dragCanvas_ = object->AddComponent<Canvas>();
  }
  canvas->SetOverrideSorting(true);
  canvas->sortingOrder = kDragSortingOrder;
  orginalPos = GetTransform()->GetPosition();
  beginDragCallback();
  Log::Info("OnBeginDrag");
}

void UIDrag::OnDrag(PointerEventData& event) {
  if (!isCanDrag) return;
  const auto rect = GetSceneObject()->GetComponent<RectTransform>();
  if (!rect) return;
  const std::optional<Vector3> point = ScreenPoints::ToWorld(*rect, event.position, event.pointerPressRaycast.camera);
  if (point) GetTransform()->SetPosition(*point);
}

void UIDrag::OnEndDrag(PointerEventData&) {
  if (!isCanDrag) return;
  Resume();
  endDragCallback();
  Log::Info("OnEndDrag");
}

void UIDrag::Resume() {
  // An orginalPos of zero counts as nothing recorded, so calling Resume before any drag does not
  // throw the item to the origin.
  if (isResumePos && orginalPos != Vector3(0, 0, 0)) GetTransform()->SetPosition(orginalPos);
  // The field is emptied as the canvas is destroyed, so a second Resume finds nothing to undo.
  if (dragCanvas_) {
    DestroyImmediate(std::exchange(dragCanvas_, nullptr));
  } else if (const auto before = std::exchange(sortingBefore_, std::nullopt)) {
    if (const auto canvas = GetSceneObject()->GetComponent<Canvas>()) {
      canvas->SetOverrideSorting(before->overrideSorting);
      canvas->sortingOrder = before->sortingOrder;
    }
  }
}

void UIDrag::OnDrop(PointerEventData& event) {
  if (!event.pointerDrag) return;
  // The payload comes from the dragged item, while isCanDrop is that of the receiver.
  const auto dragged = event.pointerDrag->GetComponent<UIDrag>();
  if (!isCanDrop || !dragged) return;
  dropCallback(dragged->dragData, event.pointerDrag);
  Log::Info("OnDrop");
}

void PenetratEvent::OnPointerClick(PointerEventData& event) {
  PassEventDown(event, &ISubmitHandler::OnSubmit);
  PassEventDown(event, &IPointerClickHandler::OnPointerClick);
}

}  // namespace tavrine
