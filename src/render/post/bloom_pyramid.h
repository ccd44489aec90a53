#pragma once

#include <array>

#include "engine/gfx/drawing/command_buffer.h"
#include "render/render_enums.h"

namespace tavrine {

/// Turns an image into its glow: keeps what is bright, blurs that at ever smaller sizes, and sums the sizes up again.
class BloomPyramid {
 public:
  static constexpr int kMaxLevels = 8;

  struct Settings {
    RtDimensionSize size;
    int maxLevels;
    float scatter, clamp, threshold;
  };

  /// Its level textures are named `prefix`, "MipUp" or "MipDown", and a number.
  explicit BloomPyramid(std::string_view prefix);

  /// The first level, for the current camera.
  static TargetDescription Describe(RtDimensionSize size);
  /// `result` may be `source`. False when there are too few levels to draw into it.
  bool Record(CommandBuffer& commands, const Ref<Material>& material, const Settings& settings, const TargetId& source,
              const TargetId& result) const;

 private:
  std::array<PropertyId, kMaxLevels> bloomMipUp_, bloomMipDown_;
};

}  // namespace tavrine
