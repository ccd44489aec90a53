/*
 * Shrinks the camera's image into one scratch image, blurs it by drawing to and fro between that
 * and a second one, and stretches the result over the destination.
 */
#include "features/image_effects/gaussian_blur.h"

#include "engine/scene/declaration.h"
#include "features/image_effects/scratch_image.h"

namespace tavrine {
namespace {

/// Leaves one pixel of the largest texture.
constexpr int kMaxDownSample = 14;

const PropertyId kOffsets("_offsets");

}  // namespace

TAVRINE_DEFINE(GaussianBlur, "GaussianBlur") {
  type.Field("shader", &Self::shader)
      .Field("BlurRadius", &Self::blurRadius)
      .Field("downSample", &Self::downSample)
      .Field("iteration", &Self::iteration);
}

Ref<Material> GaussianBlur::GetMaterial() {
  // The lookup is skipped once there is a material, and repeated on each call until then.
  const Ref<Shader> found = material_ ? nullptr : Shader::Find("Game/PostEffect/GaussianBlur");
  if (found && found->IsSupported()) material_ = Material::Create(found);
  return material_;
}

void GaussianBlur::OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
  if (!GetMaterial()) return;
  // With `downSample` 2, a 1920 by 1080 source is blurred at 480 by 270.
  const int shift = std::clamp(downSample, 0, kMaxDownSample);
  const Vector2Int size(source->GetWidth() >> shift, source->GetHeight() >> shift);
  const ScratchImage first(size, source->GetFormat()), second(size, source->GetFormat());
  Graphics::Blit(source, first.Get());
  // Each pair ends in `first`, so the last copy also works with 0 iterations.
  for (int pair = 0; pair < iteration; ++pair) {
    material_->SetVector(kOffsets, {0, blurRadius, 0, 0});
    Graphics::Blit(first.Get(), second.Get(), material_);
    material_->SetVector(kOffsets, {blurRadius, 0, 0, 0});
    Graphics::Blit(second.Get(), first.Get(), material_);
  }
  Graphics::Blit(first.Get(), destination);
}

}  // namespace tavrine
