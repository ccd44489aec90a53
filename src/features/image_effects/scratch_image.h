#pragma once

#include "engine/gfx/drawing/graphics.h"

namespace tavrine {

/// A pooled image, at least a pixel large, that goes back to the pool when it is replaced or leaves its scope.
class ScratchImage {
 public:
  explicit ScratchImage(Vector2Int size, TargetFormat format = TargetFormat::Default)
      : texture_(RenderTexture::GetTemporary({std::max(size.x, 1), std::max(size.y, 1), format})) {}
  ScratchImage(ScratchImage&& other) noexcept : texture_(std::exchange(other.texture_, nullptr)) {}
  ScratchImage& operator=(ScratchImage&& other) noexcept {
    std::swap(texture_, other.texture_);
    return *this;
  }
  ~ScratchImage() { RenderTexture::ReleaseTemporary(texture_); }

  /// Holds `source` drawn through `material`, or copied without one.
  static ScratchImage Draw(const Ref<RenderTexture>& source, Vector2Int size, const Ref<Material>& material = {},
                           int pass = CommandBuffer::kAllPasses) {
    ScratchImage image(size);
    Graphics::Blit(source, image.Get(), material, pass);
    return image;
  }

  const Ref<RenderTexture>& Get() const { return texture_; }

 private:
  Ref<RenderTexture> texture_;
};

}  // namespace tavrine
