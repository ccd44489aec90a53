#pragma once

#include <cmath>

#include "core/utility/json_util.h"
#include "engine/base/text.h"

namespace tavrine {

/// One token of a text from the host: a finite decimal number within T's range, with an optional sign and white space
/// around it. Throws DataError for anything else.
template <class T>
T ReadNumber(std::string_view token) {
  std::string_view digits = Trim(token);
  if (digits.starts_with('+') && !digits.starts_with("+-")) digits.remove_prefix(1);
  const auto number = ParseNumber<T>(digits);
  if (!number || !std::isfinite(*number)) throw DataError("the host sent \"{0}\" in place of a number", token);
  return *number;
}

/// A page's JSON message as a T; none when it is anything else.
template <class T>
std::optional<T> ReadHostJson(std::string_view text) {
  try {
    return JsonUtil::FromJson<T>(text);
  } catch (const DataError&) {
    return std::nullopt;
  }
}

}  // namespace tavrine
