/*
 * Stores and carries out the calls that a template binds to an event. The codec turns an argument
 * into a plain value and back, and Invoke hands the target either that argument or the event's own
 * value.
 */
#include "ui/toolkit/events/ui_event.h"

#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {

template <>
struct Codec<BoundCall::Argument> {
  static void Read(BoundCall::Argument& field, const Value& value, FieldReader&) {
    if (value.IsNull()) {
      field.value = {};
    } else if (value.GetIf<bool>()) {
      field.value = value.AsBool();
    } else if (value.GetIf<std::string>()) {
      // Whole numbers that fit an int stay integers, and other numbers become floats: 3 is read as
      // an int, 2.5 and 3000000000 as floats.
      field.value = value.AsText();
    } else if (const auto* integer = value.GetIf<int64_t>(); integer && std::in_range<int>(*integer)) {
      field.value = static_cast<int>(*integer);
    } else {
      field.value = static_cast<float>(value.AsNumber());
    }
  }
  static Value Write(const BoundCall::Argument& field, FieldWriter&) {
    const auto write = []<class T>(const T& value) {
      if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Value(value);
      } else {
        // An empty argument is written as null, which Read turns back into an empty one.
        return Value();
      }
    };
    return std::visit(write, field.value);
  }
};

void BoundCall::Declare(Declaration<BoundCall>& type) {
  type.Field("target", &BoundCall::target)
      .Field("operation", &BoundCall::operation)
      .Field("argument", &BoundCall::argument);
}

void BoundCall::Invoke(const OperationArg& eventValue) const {
  if (!target) return;
  // A stored false, 0 or empty text still counts as fixed; only the empty state lets the event's
  // value through.
  const bool isFixed = !std::holds_alternative<std::monostate>(argument.value);
  if (!target->CallOperation(operation, isFixed ? argument.value : eventValue)) {
    Log::Error(
        Format("[UIEvent] {0} \"{1}\" has no operation \"{2}\"", target->GetType().name, target->GetName(), operation));
  }
}

}  // namespace tavrine
