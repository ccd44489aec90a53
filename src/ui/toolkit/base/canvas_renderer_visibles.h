#pragma once

#include "engine/scene/ref.h"

namespace tavrine {

class CanvasRenderer;

/// Hides a canvas renderer for as long as there is a reason to. Each owner sets only its own reason, so owners never
/// undo each other.
class CanvasRendererVisibles {
 public:
  enum class RenderingReason { None, Disable, Maskable, ForceRenderingOff };

  static void SetCull(const Ref<CanvasRenderer>& renderer, bool isCull, RenderingReason reason);
  /// For `None`, and for a renderer that it does not know, whether the renderer is hidden at all.
  static bool IsCull(const Ref<CanvasRenderer>& renderer, RenderingReason reason);
  /// Forgets the reasons and leaves the renderer as it is.
  static void UnRegister(const Ref<CanvasRenderer>& renderer);
  static void OnGameStop();
};

}  // namespace tavrine
