#pragma once

#include "engine/scene/declaration.h"
#include "ui/toolkit/events/ui_event.h"

namespace tavrine {

/// The list of its calls. Listeners are neither stored nor cloned.
template <class... Args>
struct Codec<UIEvent<Args...>> {
  using Event = UIEvent<Args...>;
  using Calls = Codec<std::vector<BoundCall>>;

  static void Read(Event& field, const Value& value, FieldReader& reader) { Calls::Read(field.calls, value, reader); }
  static Value Write(const Event& field, FieldWriter& writer) { return Calls::Write(field.calls, writer); }
  static void Copy(const Event& from, Event& to) { Calls::Copy(from.calls, to.calls); }
};

}  // namespace tavrine
