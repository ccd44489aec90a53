#pragma once

#include "engine/scene/component.h"
#include "ui/toolkit/events/execute_events.h"

namespace tavrine {

/// The base of the relays, which hand a pointer event on to the next UI object under the pointer.
class PassEvent : public Behaviour {
  TAVRINE_OBJECT(PassEvent, Behaviour)
 public:
  /// Runs `handler` on the first hit other than the one that received the event, and on none of its ancestors. Does
  /// nothing while this relay is already passing.
  template <class Handler, class Data>
  void PassEventDown(PointerEventData& event, void (Handler::*handler)(Data&)) {
    if (passing_) return;
    const Ref<SceneObject> below = FindObjectBelow(event);
    // Execute lets no exception out.
    passing_ = true;
    ExecuteEvents::Execute(below, event, handler);
    passing_ = false;
  }

 protected:
  PassEvent() = default;

 private:
  static Ref<SceneObject> FindObjectBelow(const PointerEventData& event);

  bool passing_ = false;
};

/// Passes a submit, then the click.
class PassPointerClickEvent : public PassEvent, public IPointerClickHandler {
  TAVRINE_OBJECT(PassPointerClickEvent, PassEvent)
  void OnPointerClick(PointerEventData& event) override;
};

class PassPointerDownEvent : public PassEvent, public IPointerDownHandler {
  TAVRINE_OBJECT(PassPointerDownEvent, PassEvent)
  void OnPointerDown(PointerEventData& event) override { PassEventDown(event, &IPointerDownHandler::OnPointerDown); }
};

class PassPointerUpEvent : public PassEvent, public IPointerUpHandler {
  TAVRINE_OBJECT(PassPointerUpEvent, PassEvent)
  void OnPointerUp(PointerEventData& event) override { PassEventDown(event, &IPointerUpHandler::OnPointerUp); }
};

}  // namespace tavrine
