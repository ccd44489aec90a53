#pragma once

#include <optional>
#include <span>

#include "core/scheduling/signal.h"
#include "engine/base/containers.h"
#include "engine/scene/component.h"

namespace tavrine {

/// The named events of a UI template. The binds on the controls below it raise them, so a listener needs no control.
class UIEventTable : public Behaviour {
  TAVRINE_OBJECT(UIEventTable, Behaviour)
 public:
  /// The arguments are the control's new value, or none for a pointer or key event.
  using EventSignal = Signal<std::span<const OperationArg>>;

  /// Built on first use.
  const StringMap<std::shared_ptr<EventSignal>>& GetEventTable();
  /// Null for a name that is empty or not in the table.
  std::shared_ptr<EventSignal> GetEventSignal(std::string_view eventName);
  /// For an unknown name, the handle removes nothing.
  std::shared_ptr<SignalHandle> ListenEvent(std::string_view eventName, EventSignal::SignalDelegate callback);
  void ClearEvent(std::string_view eventName);
  void ClearAllEvents();

  /// Kept after the table is built, so that a clone has them too.
  std::vector<std::string> events;

 private:
  std::optional<StringMap<std::shared_ptr<EventSignal>>> eventTable_;
};

}  // namespace tavrine
