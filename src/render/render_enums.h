#pragma once

#include "engine/base/enum.h"
#include "engine/math/math.h"

namespace tavrine {

enum class CameraTag { Untagged, SceneCamera, PreviewCamera, MainCamera, UICamera, UISceneCamera };

/// One bit for each CameraTag.
enum class CameraTagFlag {
  Untagged = 1,
  SceneCamera = 2,
  PreviewCamera = 4,
  MainCamera = 8,
  UICamera = 16,
  UISceneCamera = 32,
};

/// What the rendering of a camera needs.
enum class AttributeFlag {
  None = 0,
  Intermediate = 1,
  DepthMap = 2,
  SingleInPassEvent = 4,
  IncludeTransparentDepthMap = 8,
  ExpensivePreDepthMap = 16,
  HDR = 32,
  OverrideIntermediate = 64,
};

/// The bits of a renderer's rendering-layer mask that passes and features select by.
enum class RenderingLayerMask {
  Default = 1,
  Reflection = 2,
  ShadowCaster = 4,
  DefaultMidLod = 8,
  Distort = 16,
  DefaultLimitInPQ = 32,
  DefaultLimitInGQ = 64,
  DefaultLimitInNQ = 128,
  ShadowReceive = 256,
  UIBloom = 512,
  NoBloom = 1024,
};

enum class SRPQualityLevel { Perfect, Good, Normal, Low };

/// A texture size in percent of the current camera's drawing size.
enum class RtDimensionSize {
  Full = 100,
  Percent90 = 90,
  Percent80 = 80,
  Percent70 = 70,
  Percent60 = 60,
  Percent50 = 50,
  Percent40 = 40,
  Percent30 = 30,
  Percent20 = 20,
  Percent10 = 10,
};

/// The colour formats that settings may choose, numbered as the engine numbers them.
enum class ColorRtForamt {
  ARGBHalf = 2,
  RGB565 = 4,
  Default = 7,
  DefaultHDR = 9,
  RFloat = 14,
  RHalf = 15,
  RGB111110Float = 22,
};

/// `Unset` stands for 32.
enum class DepthBit { Unset = 0, Depth16 = 16, DepthStencil24 = 24, DepthStencil32 = 32 };

enum class GPUDrivenFlag { None = 0, GenDepthMap = 1, Revrse = 2 };

template <>
inline constexpr bool kIsFlags<CameraTagFlag> = true;
template <>
inline constexpr bool kIsFlags<AttributeFlag> = true;
template <>
inline constexpr bool kIsFlags<RenderingLayerMask> = true;
template <>
inline constexpr bool kIsFlags<GPUDrivenFlag> = true;
template <>
inline constexpr int kEnumLimit<RtDimensionSize> = 100;

constexpr CameraTagFlag ToFlag(CameraTag tag) { return static_cast<CameraTagFlag>(1 << static_cast<int>(tag)); }

constexpr float ToFraction(RtDimensionSize percent) { return static_cast<int>(percent) / 100.f; }

/// Truncated, and at least one pixel each way whatever the scale.
inline Vector2Int ScaleSize(Vector2Int size, float scale) {
  return {std::max(Saturate(scale * size.x), 1), std::max(Saturate(scale * size.y), 1)};
}

/// Everything that a camera shows, whichever level of shader detail a renderer asks for.
inline constexpr RenderingLayerMask kDefaultAndMidLod = RenderingLayerMask::Default | RenderingLayerMask::DefaultMidLod;

}  // namespace tavrine
