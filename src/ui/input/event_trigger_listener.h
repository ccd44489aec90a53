/*
 * Relays UI events to subscribers. Each override hands its event and the matching callback to
 * Raise, which does nothing when nobody has subscribed and otherwise passes the event on as a
 * shared pointer.
 */
#pragma once

#include "ui/toolkit/events/event_trigger.h"

namespace tavrine {

/// Turns the UI events of its object into callbacks that scripts subscribe to, in place of the template's calls. Only
/// potential drag, scroll and submit still run those.
class EventTriggerListener : public EventTrigger {
  TAVRINE_OBJECT(EventTriggerListener, EventTrigger)
 public:
  using PointerEventDelegate = Callback<void(std::shared_ptr<PointerEventData>)>;
  using BaseEventDelegate = Callback<void(std::shared_ptr<BaseEventData>)>;
  using AxisEventDelegate = Callback<void(std::shared_ptr<AxisEventData>)>;

  // None of these overrides calls the base class, and that is what keeps the template's calls from
  // running. An added override must do the same to stay consistent.
  void OnBeginDrag(PointerEventData& event) override { Raise(BeginDragEvent, event); }
  void OnCancel(BaseEventData& event) override { Raise(CancelEvent, event); }
  void OnDrag(PointerEventData& event) override { Raise(DragEvent, event); }
  void OnDrop(PointerEventData& event) override { Raise(DropEvent, event); }
  void OnEndDrag(PointerEventData& event) override { Raise(EndDragEvent, event); }
  void OnPointerClick(PointerEventData& event) override { Raise(PointerClickEvent, event); }
  void OnPointerDown(PointerEventData& event) override { Raise(PointerDownEvent, event); }
  void OnPointerEnter(PointerEventData& event) override { Raise(PointerEnterEvent, event); }
  void OnPointerExit(PointerEventData& event) override { Raise(PointerExitEvent, event); }
  void OnPointerUp(PointerEventData& event) override { Raise(PointerUpEvent, event); }
  void OnSelect(BaseEventData& event) override { Raise(SelectEvent, event); }
  void OnDeselect(BaseEventData& event) override { Raise(DeselectEvent, event); }
  void OnUpdateSelected(BaseEventData& event) override { Raise(UpdateSelectedEvent, event); }
  void OnMove(AxisEventData& event) override { Raise(MoveEvent, event); }

  // Each callback has the data type of its event: pointer, base or axis. Raise deduces `Data` from
  // both arguments, so a mismatched pair does not compile.
  PointerEventDelegate BeginDragEvent, DragEvent, DropEvent, EndDragEvent;
  PointerEventDelegate PointerClickEvent, PointerDownEvent, PointerEnterEvent, PointerExitEvent, PointerUpEvent;
  BaseEventDelegate CancelEvent, SelectEvent, DeselectEvent, UpdateSelectedEvent;
  AxisEventDelegate MoveEvent;

 private:
  // The event system passes events by reference while subscribers take a shared pointer, so Share
  // makes the conversion, and only when there is a subscriber.
  template <class Data>
  static void Raise(const Callback<void(std::shared_ptr<Data>)>& subscribers, Data& event) {
    if (subscribers) subscribers(Share(event));
  }
};

}  // namespace tavrine
