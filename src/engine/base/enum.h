#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavrine {

/// Names are found for the values -1 to kEnumLimit and for powers of two. Specialise it for a longer enumeration.
template <class E>
inline constexpr int kEnumLimit = 40;

/// Specialise to true for a set of bits: it then has |, &, ~ and HasAny, and unnamed values are valid.
template <class E>
inline constexpr bool kIsFlags = false;

/// The names of an enumeration's values, for logs, content and scripts.
class EnumInfo {
 public:
  struct Entry {
    std::string_view name;
    int value;
  };

  /// Each probe is the compiler's spelling of one value; those that name no enumerator are dropped.
  EnumInfo(std::span<const char* const> probes, std::span<const int> values, bool isFlags);

  std::string_view GetName() const { return name_; }
  std::span<const Entry> GetEntries() const { return entries_; }
  bool IsValid(int value) const;
  std::optional<int> Parse(std::string_view name) const;
  /// The value's name, or its number when it has none.
  std::string ToText(int value) const;

 private:
  std::string_view name_;
  std::vector<Entry> entries_;
  bool isFlags_;
};

namespace detail {

template <auto V>
constexpr const char* Spell() {
  return __PRETTY_FUNCTION__;
}

template <class E>
constexpr int ProbedValue(int index) {
  return index <= kEnumLimit<E> + 1 ? index - 1 : 1 << (index - kEnumLimit<E> + 4);
}

template <class E, int... I>
EnumInfo ProbeEnum(std::integer_sequence<int, I...>) {
  static constexpr const char* kProbes[] = {Spell<static_cast<E>(ProbedValue<E>(I))>()...};
  static constexpr int kValues[] = {static_cast<int>(static_cast<E>(ProbedValue<E>(I)))...};
  return EnumInfo(kProbes, kValues, kIsFlags<E>);
}

}  // namespace detail

/// Works for any `enum class` without a declaration of its names.
template <class E>
const EnumInfo& EnumOf() {
  static const EnumInfo info = detail::ProbeEnum<E>(std::make_integer_sequence<int, kEnumLimit<E> + 27>());
  return info;
}

template <class E>
concept Flags = kIsFlags<E>;

template <Flags E>
constexpr E operator|(E a, E b) {
  return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) | static_cast<std::underlying_type_t<E>>(b));
}
template <Flags E>
constexpr E operator&(E a, E b) {
  return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) & static_cast<std::underlying_type_t<E>>(b));
}
template <Flags E>
constexpr E operator~(E a) {
  return static_cast<E>(~static_cast<std::underlying_type_t<E>>(a));
}
template <Flags E>
constexpr E& operator|=(E& a, E b) {
  return a = a | b;
}
template <Flags E>
constexpr E& operator&=(E& a, E b) {
  return a = a & b;
}
template <Flags E>
constexpr bool HasAny(E set, E bits) {
  return (set & bits) != E{};
}

}  // namespace tavrine
