#pragma once

#include <memory>
#include <span>

#include "engine/assets/asset.h"

namespace tavrine {

class Camera;
class RenderContext;

/// Draws frames. It is disposed by being destroyed, never in the middle of a frame.
class RenderPipeline {
 public:
  virtual ~RenderPipeline() = default;
  /// Once a frame with the enabled cameras in drawing order, even when there are none, and for each Camera::Render.
  /// An exception ends the frame and is logged.
  virtual void Render(RenderContext& context, std::span<const Ref<Camera>> cameras) = 0;
};

/// Settings from which a pipeline is made, before the first frame that needs it.
class RenderPipelineAsset : public Asset {
  TAVRINE_OBJECT(RenderPipelineAsset, Asset)

 public:
  virtual std::unique_ptr<RenderPipeline> CreatePipeline() = 0;
};

}  // namespace tavrine
