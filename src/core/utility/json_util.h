#pragma once

#include "engine/scene/declaration.h"

namespace tavrine {

struct JsonUtil {
  /// Reads a stored record, by field name, or a list. None for the text "null"; throws DataError for a text of another
  /// form.
  template <class T>
  static std::optional<T> FromJson(std::string_view text) {
    const Value value = Value::FromJson(text);
    return value.IsNull() ? std::nullopt : std::optional(FromValue<T>(value));
  }
};

}  // namespace tavrine
