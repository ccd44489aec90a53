/*
 * Connects the event interfaces to calls that are set up as data. Each handler drops its event
 * record and passes only a Kind to Run, which invokes the matching entries, so the calls get no
 * pointer or axis data.
 */
#pragma once

#include "engine/scene/component.h"
#include "ui/toolkit/events/event_handlers.h"
#include "ui/toolkit/events/ui_event.h"

namespace tavrine {

// clang-format off
/// Handles every UI event of its object, so none reaches an ancestor, and runs the calls that the template lists for it.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                     public IPointerUpHandler, public IPointerClickHandler, public IInitializePotentialDragHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler,
                     public IScrollHandler, public IUpdateSelectedHandler, public ISelectHandler,
                     public IDeselectHandler, public IMoveHandler, public ISubmitHandler, public ICancelHandler {
  TAVRINE_OBJECT(EventTrigger, Behaviour)
 public:
  // Numbered by position from PointerEnter, 0, to Cancel, 16, so a kind put in between renumbers
  // those after it. Each kind belongs to one handler below.
  enum class Kind {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, InitializePotentialDrag, BeginDrag, Drag, EndDrag,
    Drop, Scroll, UpdateSelected, Select, Deselect, Move, Submit, Cancel,
  };
  // clang-format on
  struct Entry {
    static void Declare(Declaration<Entry>& type);

    // An entry left at its default reacts to a click.
    Kind event = Kind::PointerClick;
    UIEvent<> calls;
  };

  // Another event needs three things here: its interface as a base, a Kind, and an override that
  // runs that kind. No handler sets `used` on its event.
  void OnPointerEnter(PointerEventData&) override { Run(Kind::PointerEnter); }
  void OnPointerExit(PointerEventData&) override { Run(Kind::PointerExit); }
  void OnPointerDown(PointerEventData&) override { Run(Kind::PointerDown); }
  void OnPointerUp(PointerEventData&) override { Run(Kind::PointerUp); }
  void OnPointerClick(PointerEventData&) override { Run(Kind::PointerClick); }
  void OnInitializePotentialDrag(PointerEventData&) override { Run(Kind::InitializePotentialDrag); }
  void OnBeginDrag(PointerEventData&) override { Run(Kind::BeginDrag); }
  void OnDrag(PointerEventData&) override { Run(Kind::Drag); }
  void OnEndDrag(PointerEventData&) override { Run(Kind::EndDrag); }
  void OnDrop(PointerEventData&) override { Run(Kind::Drop); }
  void OnScroll(PointerEventData&) override { Run(Kind::Scroll); }
  void OnUpdateSelected(BaseEventData&) override { Run(Kind::UpdateSelected); }
  void OnSelect(BaseEventData&) override { Run(Kind::Select); }
  void OnDeselect(BaseEventData&) override { Run(Kind::Deselect); }
  void OnMove(AxisEventData&) override { Run(Kind::Move); }
  void OnSubmit(BaseEventData&) override { Run(Kind::Submit); }
  void OnCancel(BaseEventData&) override { Run(Kind::Cancel); }

  // Several entries may name the same event; all of them run, in the order of the list.
  std::vector<Entry> triggers;

 private:
  void Run(Kind event) const;
};

}  // namespace tavrine
