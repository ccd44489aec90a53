#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/base/enum.h"

namespace tavrine {

/// One argument of Format: text, a boolean, a number, an enumeration value, or anything with a ToString member or a
/// free ToString function.
class FormatArg {
 public:
  template <class T>
  FormatArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      value_ = std::string_view(value ? "True" : "False");
    } else if constexpr (std::is_same_v<T, char>) {
      value_ = std::string(1, value);
    } else if constexpr (std::is_enum_v<T>) {
      value_ = EnumOf<T>().ToText(static_cast<int>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      value_ = value;
    } else if constexpr (std::is_integral_v<T>) {
      value_ = static_cast<std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      value_ = std::string_view(value);
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      value_ = value.value_or("");
    } else if constexpr (requires { value.ToString(); }) {
      value_ = value.ToString();
    } else {
      value_ = ToString(value);
    }
  }

  std::string ToText(std::string_view style) const;

 private:
  std::variant<std::string_view, std::string, int64_t, uint64_t, float, double> value_;
};

std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args);

/// Fills the slots "{0}", "{1,-8}" (padded) and "{2:F2}" (styles F, N, D, X, x and pictures such as "00" or "0.0#").
/// "{{" and "}}" are braces. Floats have 7 significant digits, doubles 15. A slot without an argument stays as it is.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatList(format, {FormatArg(args)...});
}

template <class T>
std::string ToText(const T& value) {
  return FormatArg(value).ToText({});
}

/// The exception of this program. Without arguments the message is taken as it is.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : runtime_error(message) {}
  template <class First, class... Rest>
  Error(std::string_view format, const First& first, const Rest&... rest)
      : runtime_error(Format(format, first, rest...)) {}
};

}  // namespace tavrine
