/*
 * Declares the trigger list and runs, in list order, the calls of each entry whose kind matches;
 * an event without an entry does nothing.
 */
#include "ui/toolkit/events/event_trigger.h"

#include "ui/toolkit/events/ui_event_codec.h"

namespace tavrine {

void EventTrigger::Entry::Declare(Declaration<Entry>& type) {
  type.Field("event", &Entry::event).Field("calls", &Entry::calls);
}

TAVRINE_DEFINE(EventTrigger, "Engine.UI.EventTrigger") { type.Field("triggers", &EventTrigger::triggers); }

void EventTrigger::Run(Kind event) const {
  for (const Entry& entry : triggers) {
    if (entry.event == event) entry.calls.Invoke();
  }
}

}  // namespace tavrine
