#pragma once

#include "ui/toolkit/events/event_data.h"

// A component gets an event by implementing its interface. A pointer event goes to the object under the pointer or to
// the nearest ancestor with a handler; enter and exit go to all of them.
namespace tavrine {

struct IPointerEnterHandler {
  virtual void OnPointerEnter(PointerEventData& event) = 0;
};
struct IPointerExitHandler {
  virtual void OnPointerExit(PointerEventData& event) = 0;
};
struct IPointerDownHandler {
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
struct IPointerUpHandler {
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
struct IPointerClickHandler {
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
/// This and the begin and end of a drag go to the object that has the drag handler.
struct IInitializePotentialDragHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
struct IBeginDragHandler {
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};
struct IDragHandler {
  virtual void OnDrag(PointerEventData& event) = 0;
};
struct IEndDragHandler {
  virtual void OnEndDrag(PointerEventData& event) = 0;
};
struct IDropHandler {
  virtual void OnDrop(PointerEventData& event) = 0;
};
struct IScrollHandler {
  virtual void OnScroll(PointerEventData& event) = 0;
};
/// Every frame, for the selected object.
struct IUpdateSelectedHandler {
  virtual void OnUpdateSelected(BaseEventData& event) = 0;
};
struct ISelectHandler {
  virtual void OnSelect(BaseEventData& event) = 0;
};
struct IDeselectHandler {
  virtual void OnDeselect(BaseEventData& event) = 0;
};
/// Arrow keys, Return and Escape go to the selected object as move, submit and cancel.
struct IMoveHandler {
  virtual void OnMove(AxisEventData& event) = 0;
};
struct ISubmitHandler {
  virtual void OnSubmit(BaseEventData& event) = 0;
};
struct ICancelHandler {
  virtual void OnCancel(BaseEventData& event) = 0;
};

}  // namespace tavrine
