#pragma once

#include "engine/gfx/drawing/command_buffer.h"

// For effects whose result outlasts the frame that drew it.
namespace tavrine {

class PipelineContext;

/// A temporary that is kept across frames, and that shaders read as a global.
class HeldTexture {
 public:
  explicit HeldTexture(PropertyId global = {}) : global_(global) {}

  /// Keeps the texture, and what it holds, if it fits the description already.
  const Ref<RenderTexture>& Renew(const TargetDescription& description);
  /// Takes over a temporary from RenderTextures.
  void Hold(Ref<RenderTexture> texture);
  /// Withdraws the global too, since the pool will hand the texture to someone else.
  void Release();
  void Publish(CommandBuffer& commands) const { commands.SetGlobalTexture(global_, texture_); }
  const Ref<RenderTexture>& Get() const { return texture_; }

 private:
  PropertyId global_;
  Ref<RenderTexture> texture_;
};

/// Lets an effect skip frames, if the pipeline asset allows it. A long frame causes one refresh, not a burst.
struct RefreshTimer {
  /// Counts this frame. A rate below 1 is logged under `rateName` and sets no limit.
  bool IsDue(const PipelineContext& context, int frameRate, std::string_view rateName);
  /// For while the effect is off, so that it draws at once when it comes on.
  void Reset(const PipelineContext& context);

  float passTime = 0;
};

}  // namespace tavrine
