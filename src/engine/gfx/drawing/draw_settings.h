#pragma once

#include "engine/gfx/shading/material.h"

namespace tavrine {

/// What decides the drawing order, most important first. Ties keep the order in which renderers were enabled.
enum class SortFlags {
  None = 0,
  /// Sorting layer, then sorting order.
  SortingOrder = 1,
  Queue = 2,
  BackToFront = 4,
  /// In coarse steps, each four times as far as the last, so that materials still group.
  FrontToBack = 8,
  /// Ignored when drawing back to front.
  Material = 16,
  /// As `SortingOrder`.
  CanvasOrder = 32,
  CommonTransparent = 23,
  CommonOpaque = 59
};
template <>
inline constexpr bool kIsFlags<SortFlags> = true;
template <>
inline constexpr int kEnumLimit<SortFlags> = 60;

/// The values that the engine works out for each renderer. Other bits are accepted and mean nothing.
enum class PerObjectData { None = 0, LightProbe = 1, ReflectionProbe = 2, Lightmaps = 8, LightIndices = 64 };
template <>
inline constexpr bool kIsFlags<PerObjectData> = true;

/// Both ends count.
struct QueueRange {
  int first = 0, last = RenderQueue::kLast;
};
inline constexpr QueueRange kOpaqueQueues{0, RenderQueue::kLastOpaque};
inline constexpr QueueRange kTransparentQueues{RenderQueue::kLastOpaque + 1, RenderQueue::kLast};

struct DrawFilter {
  QueueRange queues;
  int layerMask = -1;
  uint32_t renderingLayerMask = ~0u;
};

struct DrawSettings {
  /// A renderer is drawn with every pass of its shader that has one of these tags, and skipped when there is none.
  std::span<const PassTag> tags;
  SortFlags sorting = SortFlags::CommonOpaque;
  PerObjectData perObjectData = PerObjectData::None;
  /// Takes the place of each material, with one pass.
  Ref<Material> overrideMaterial;
  int overridePass = 0;
  /// Takes the place of each material's shader, with the same pass; the material's values stay.
  Ref<Shader> overrideShader;
  StateOverride state;
  /// Renderers next to each other in the drawing order that share mesh, material and per-object values are drawn as
  /// copies of one instanced draw, when their material allows it and nothing is overridden.
  bool enableInstancing = false;
};

}  // namespace tavrine
