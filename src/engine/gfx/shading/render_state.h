#pragma once

#include <array>
#include <optional>

#include "engine/gfx/shading/names.h"

namespace tavrine {

// Materials store these as numbers, so the values are fixed.
enum class BlendFactor {
  Zero,
  One,
  DstColor,
  SrcColor,
  OneMinusDstColor,
  SrcAlpha,
  OneMinusSrcColor,
  DstAlpha,
  OneMinusDstAlpha,
  SrcAlphaSaturate,
  OneMinusSrcAlpha
};
enum class BlendOperation { Add, Subtract, ReverseSubtract, Min, Max };
enum class Comparison { Off, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOperation { Keep, Zero, Replace, Increment, Decrement, Invert, IncrementWrap, DecrementWrap };
enum class CullMode { Off, Front, Back };

/// Lower queues are drawn first.
struct RenderQueue {
  static constexpr int kBackground = 1000, kOpaque = 2000, kAlphaTest = 2450, kLastOpaque = 2500, kTransparent = 3000,
                       kOverlay = 4000, kLast = 5000;
};

/// The fixed-function settings of a pass. Each is a constant or is read from a property at every draw.
struct RenderState {
  enum Slot {
    kSourceColor,
    kDestinationColor,
    kSourceAlpha,
    kDestinationAlpha,
    kBlendOperation,
    /// Red 1, green 2, blue 4, alpha 8.
    kColorMask,
    kCull,
    kDepthTest,
    kDepthWrite,
    kOffsetFactor,
    kOffsetUnits,
    kStencilReference,
    kStencilTest,
    kStencilPass,
    kStencilReadMask,
    kStencilWriteMask,
    kSlotCount
  };
  using Values = std::array<float, kSlotCount>;

  /// Opaque, back faces culled, depth tested and written, no stencil.
  static constexpr Values kDefaults = {1, 0, 1, 0, 0, 15, 2, 4, 1, 0, 0, 0, 8, 0, 255, 255};

  Values values = kDefaults;
  std::array<PropertyId, kSlotCount> properties;
};

/// Replaces what the passes of a draw ask for.
struct StateOverride {
  std::optional<Comparison> depthTest;
  std::optional<bool> depthWrite;

  bool operator==(const StateOverride&) const = default;
};

}  // namespace tavrine
