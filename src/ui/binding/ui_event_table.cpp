/*
 * Keeps one shared signal for each event name of a UI template. The map is built from `events` by
 * whichever method first needs it, and after that it is what lookups, listeners and clearing work
 * on. Binds hold the same signal objects, so both sides meet without knowing each other.
 */
#include "ui/binding/ui_event_table.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(UIEventTable, "Tavrine.UIEventTable") { type.Field("events", &UIEventTable::events); }

const StringMap<std::shared_ptr<UIEventTable::EventSignal>>& UIEventTable::GetEventTable() {
  if (eventTable_) return *eventTable_;
  eventTable_.emplace();
  // A repeated name keeps its first signal. Names added to `events` after this point are not seen.
  for (const std::string& name : events) eventTable_->emplace(name, std::make_shared<EventSignal>());
  return *eventTable_;
}

std::shared_ptr<UIEventTable::EventSignal> UIEventTable::GetEventSignal(std::string_view eventName) {
  // The empty name is turned away first, so it does not cause the map to be built.
  const auto* signal = eventName.empty() ? nullptr : FindValue(GetEventTable(), eventName);
  return signal ? *signal : nullptr;
}

std::shared_ptr<SignalHandle> UIEventTable::ListenEvent(std::string_view eventName,
                                                        EventSignal::SignalDelegate callback) {
  const auto signal = GetEventSignal(eventName);
  // The caller gets a handle object in either case and need not test for null.
  return signal ? signal->Add(std::move(callback)) : std::make_shared<SignalHandle>(nullptr);
}

void UIEventTable::ClearEvent(std::string_view eventName) {
  // The signal itself stays in the map, so a bind that has cached it goes on raising the one that
  // new listeners join.
  if (const auto signal = GetEventSignal(eventName)) signal->Clear();
}

void UIEventTable::ClearAllEvents() {
  for (const auto& [name, signal] : GetEventTable()) signal->Clear();
}

}  // namespace tavrine
