#pragma once

#include "engine/scene/ref.h"

namespace tavrine {

class Renderer;

/// Hides a renderer for as long as anyone has a reason to. Each owner sets only its own reason, so owners never undo
/// each other.
class RendererVisibles {
 public:
  enum class RenderingReason { None, Culling, Anim, Material, Mesh, MeshParticle, PowerTesting, Split, GPUSkinAnim };

  static void SetForceRenderingOff(const Ref<Renderer>& renderer, bool isForceRendererOff, RenderingReason reason);
  static bool IsSetForceReneringOff(const Ref<Renderer>& renderer, RenderingReason reason);
  /// Forgets the reasons and leaves the renderer as it is. Its owner calls this when it is destroyed.
  static void UnRegister(const Ref<Renderer>& renderer);
  static void OnGameStop();
};

using RenderingReason = RendererVisibles::RenderingReason;

/// Sorts renderers into kinds, so that a whole kind can be switched off to measure what it costs.
class Renderers {
 public:
  enum class RendererTag { Actor, Effect, Scene };

  /// A renderer keeps its first tag.
  static void Add(const Ref<Renderer>& renderer, RendererTag tag);
  static void Remove(const Ref<Renderer>& renderer);
  static void SetForceRenderingOffInPowerTesting(RendererTag tag, bool isForceRendererOff);
  static void OnGameStop();
};

}  // namespace tavrine
