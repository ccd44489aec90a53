/*
 * Records a bloom chain into a command buffer. The source is prefiltered into level 0, each
 * further level is blurred from the one above at half the size, and the way back up combines each
 * level with the smaller result until level 0 is written to the target. The level textures live
 * only within one Record call.
 */
#include "render/post/bloom_pyramid.h"

#include <bit>

#include "engine/base/format.h"
#include "render/render_textures.h"

namespace tavrine {
namespace {

// The values go to Blit as pass numbers, so their order has to match the passes of the material's
// shader.
enum Pass { kPrefilter, kBlurAcross, kBlurUp, kUpsample };

const PropertyId kBloomParams = "_Params", kMainTexLowMip = "_MainTexLowMip";

int CountLevels(const TargetDescription& first, int maxLevels) {
  // The bit width less one is the base-2 logarithm rounded down. For 960 x 540 that is 9 halvings,
  // hence 8 levels; a maxLevels of 6 cuts them to 6.
  const int halvings = std::bit_width<unsigned>(std::max(first.width, first.height)) - 1;
  return Clamp(halvings - 1, 1, std::min(maxLevels, BloomPyramid::kMaxLevels));
}

}  // namespace

BloomPyramid::BloomPyramid(std::string_view prefix) {
  for (int level = 0; level < kMaxLevels; ++level) {
    bloomMipUp_[level] = Format("{0}MipUp{1}", prefix, level);
    bloomMipDown_[level] = Format("{0}MipDown{1}", prefix, level);
  }
}

TargetDescription BloomPyramid::Describe(RtDimensionSize size) {
  const Vector2Int pixels = RenderTextures::GetRenderTextureSize(size);
  return {pixels.x, pixels.y, RenderTextures::GetRenderTextureFormat(TargetFormat::RGB111110Float, false)};
}

bool BloomPyramid::Record(CommandBuffer& commands, const Ref<Material>& material, const Settings& settings,
                          const TargetId& source, const TargetId& result) const {
  TargetDescription description = Describe(settings.size);
  const int count = CountLevels(description, settings.maxLevels);
  // With one level the upsampling loop would not run and the result would stay unwritten. Nothing
  // has been recorded yet, so the caller can simply go without.
  if (count < 2) return false;
  // Scatter is squeezed from 0..1 into 0.05..0.95, so 0.7 becomes 0.68.
  const float scatter = 0.05f + 0.9f * Clamp01(settings.scatter), knee = settings.threshold / 2;
  material->SetVector(kBloomParams, {scatter, settings.clamp, settings.threshold, knee});

  commands.GetTemporary(bloomMipDown_[0], description);
  commands.Blit(source, bloomMipDown_[0], material, kPrefilter);
  for (int level = 1; level < count; ++level) {
    description.width = std::max(description.width / 2, 1);
    description.height = std::max(description.height / 2, 1);
    commands.GetTemporary(bloomMipDown_[level], description);
    // The up texture first serves as scratch for the two-step blur and is overwritten on the way
    // up. Level 0 needs none, because it ends in the result.
    commands.GetTemporary(bloomMipUp_[level], description);
    commands.Blit(bloomMipDown_[level - 1], bloomMipUp_[level], material, kBlurAcross);
    commands.Blit(bloomMipUp_[level], bloomMipDown_[level], material, kBlurUp);
  }
  for (int level = count - 2; level >= 0; --level) {
    // With 4 levels, level 2 takes the smallest down texture, 3, as its low input; levels 1 and 0
    // take the up textures 2 and 1 just written.
    commands.SetGlobalTexture(kMainTexLowMip, level == count - 2 ? bloomMipDown_[level + 1] : bloomMipUp_[level + 1]);
    commands.Blit(bloomMipDown_[level], level == 0 ? result : bloomMipUp_[level], material, kUpsample);
  }
  for (int level = 0; level < count; ++level) {
    commands.ReleaseTemporary(bloomMipDown_[level]);
    if (level > 0) commands.ReleaseTemporary(bloomMipUp_[level]);
  }
  return true;
}

}  // namespace tavrine
