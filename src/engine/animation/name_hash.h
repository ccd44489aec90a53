#pragma once

#include <cstdint>
#include <string_view>

namespace tavrine {

/// The state in which a layer plays nothing. It has this name and this hash, as its full path too, on every layer.
inline constexpr std::string_view kEmptyStateName = "Empty";
inline constexpr int kEmptyStateHash = -277353433;

/// The hash by which code and content name states and parameters. Content stores these values: it must never change.
/// It is 32-bit FNV-1a, shifted so that the empty state has its fixed value.
constexpr int NameHash(std::string_view name) {
  const auto fnv = [](std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  };
  return static_cast<int>(fnv(name) - fnv(kEmptyStateName) + static_cast<uint32_t>(kEmptyStateHash));
}

}  // namespace tavrine
