#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace tavrine {

/// The project's 32 named layers.
struct Layers {
  static constexpr int kCount = 32;

  /// -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static std::string_view LayerToName(int layer);
  /// The layer's bit; none for a number that is no layer.
  static constexpr int Bit(int layer) { return layer >= 0 && layer < kCount ? static_cast<int>(1u << layer) : 0; }
  static int GetMask(std::initializer_list<std::string_view> names);
};

/// One bit a layer. As a stored field it is written as a number or as a list of layer names.
struct LayerMask {
  int bits = 0;

  constexpr LayerMask(int value = 0) : bits(value) {}
  constexpr operator int() const { return bits; }
  bool Contains(int layer) const { return (bits & Layers::Bit(layer)) != 0; }
};

}  // namespace tavrine
