/*
 * Cuts enumerator names out of the compiler's spellings, then searches them linearly by value or
 * by name.
 */
#include "engine/base/enum.h"

#include <algorithm>

namespace tavrine {

EnumInfo::EnumInfo(std::span<const char* const> probes, std::span<const int> values, bool isFlags) : isFlags_(isFlags) {
  for (size_t i = 0; i < probes.size(); ++i) {
    // "... [with auto V = tavrine::Mode::Fast]", or "... = (tavrine::Mode)7]" for a value without a name.
    std::string_view probe = probes[i];
    probe = probe.substr(probe.rfind("= ") + 2);
    probe.remove_suffix(1);
    // Casting can fold two probes into one value, such as 256 into 0 for a one-byte type; the
    // first is kept.
    if (probe.starts_with('(') || std::ranges::count(entries_, values[i], &Entry::value)) continue;
    const size_t split = probe.rfind("::");
    // Entry names are views into the probes, which must outlive this object.
    entries_.push_back({probe.substr(split + 2), values[i]});
    name_ = probe.substr(0, split);
    // Without a ':' rfind gives npos, and adding 1 wraps it to 0, which keeps the whole name.
    name_ = name_.substr(name_.rfind(':') + 1);
  }
}

bool EnumInfo::IsValid(int value) const { return isFlags_ || std::ranges::count(entries_, value, &Entry::value); }

std::optional<int> EnumInfo::Parse(std::string_view name) const {
  const auto entry = std::ranges::find(entries_, name, &Entry::name);
  return entry == entries_.end() ? std::nullopt : std::optional(entry->value);
}

std::string EnumInfo::ToText(int value) const {
  const auto entry = std::ranges::find(entries_, value, &Entry::value);
  return entry == entries_.end() ? std::to_string(value) : std::string(entry->name);
}

}  // namespace tavrine
