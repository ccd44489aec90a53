/*
 * Blurs the camera's picture and writes it to a texture chosen by the owner. Execute goes down a
 * pyramid of shrinking levels and back up, blurring each level vertically and then horizontally,
 * with every pass reading the result of the one before. Nothing happens until a destination is
 * set, and with a count of 0 the picture is merely copied.
 */
#include "render/builtin/qv_blur.h"

#include "engine/base/format.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"

namespace tavrine {
namespace {

// Offsets are in texture coordinates of a 512-pixel image, whatever the level's size.
constexpr float kOffsetScale = 1.f / 512;

// Rounds down but stops at 1, so 5 x 1 becomes 2 x 1 and then 1 x 1.
Vector2Int HalveLevel(Vector2Int size) { return {std::max(size.x / 2, 1), std::max(size.y / 2, 1)}; }

}  // namespace

QVBlur::QVBlur(std::string tag) : offsetsID_("_Offsets"), tag_(std::move(tag)) {
  for (int level = 0; level < kMaxLevels; ++level) {
    // Reads tag_, since the parameter has been moved from. The tag keeps the temporaries of
    // differently tagged blurs apart.
    m_Pyramid[level] = {PropertyId(Format("{0}_BlurMipV{1}", tag_, level)),
                        PropertyId(Format("{0}_BlurMipH{1}", tag_, level))};
  }
}

void QVBlur::SetValueAll(float radius, int iteration) {
  gaussianMaxRadius_ = radius;
  // The count comes from content and scripts, and indexes the pyramid.
  count_ = std::clamp(iteration, 0, kMaxLevels);
}

void QVBlur::SetOverrideDestRt(const TargetId& destination, RtDimensionSize size) {
  overrideDestRt_ = destination;
  overrideRtSize_ = size;
}

AttributeFlag QVBlur::GetAttributeFlag(PipelineContext&) {
  const AttributeFlag flags = AttributeFlag::Intermediate | AttributeFlag::SingleInPassEvent;
  return isUseOverrideIntermediate ? flags | AttributeFlag::OverrideIntermediate : flags;
}

void QVBlur::Execute(PassEvent, PipelineContext& context) {
  RenderTarget& target = RenderTarget::Instance();
  if (overrideDestRt_ == TargetId() || !target.HasTarget()) return;
  const Ref<Material>& blur = context.resources->featureMaterials.blur;
  if (count_ > 0 && !context.Require(blur, "featureMaterials.blur")) return;
  const Ref<Material> copy =
      context.TryGetSharedMaterial(context.resources->builtinShaders.blit, "builtinShaders.blit");

  Vector2Int size = RenderTextures::GetRenderTextureSize(overrideRtSize_);
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  const TargetFormat format = RenderTextures::GetRenderTextureFormat(TargetFormat::RGB565, false);
  const Vector4 vertical(0, gaussianMaxRadius_ * kOffsetScale, 0, 0);
  // Dividing by the aspect makes the blur equally wide both ways on the screen. At 1920 x 1080 a
  // radius of 4 gives offsets of 0.0078 vertically and 0.0044 horizontally, and both come to about
  // 8.4 pixels.
  const Vector4 horizontal(gaussianMaxRadius_ / aspect * kOffsetScale, 0, 0, 0);
  context.Run(tag_ + "BlurNewFeature", [&](CommandBuffer& commands) {
    TargetId source = target.GetActiveColorRT();
    const auto pass = [&](const Level& level) {
      // Set through the command buffer, because one material serves both directions and each blit
      // needs its own offset.
      commands.SetGlobalVector(offsetsID_, vertical);
      commands.Blit(source, level.ver, blur);
      commands.SetGlobalVector(offsetsID_, horizontal);
      commands.Blit(level.ver, level.hor, blur);
      source = level.hor;
    };
    // With a count of 3 the levels are visited as 0, 1, 2, 1, 0. The way up may overwrite a
    // level's textures, since the level below has already read them. It starts at count_ - 2
    // because the smallest level has just been blurred, and is skipped for a count of 0 or 1.
    for (int level = 0; level < count_; ++level) {
      const TargetDescription description{size.x, size.y, format};
      commands.GetTemporary(m_Pyramid[level].ver, description, Texture::Filter::Bilinear);
      commands.GetTemporary(m_Pyramid[level].hor, description, Texture::Filter::Bilinear);
      pass(m_Pyramid[level]);
      size = HalveLevel(size);
    }
    // Each level keeps its size from the way down, so every step up enlarges.
    for (int level = count_ - 2; level >= 0; --level) pass(m_Pyramid[level]);
    commands.Blit(source, overrideDestRt_, copy);
    for (int level = 0; level < count_; ++level) {
      commands.ReleaseTemporary(m_Pyramid[level].ver);
      commands.ReleaseTemporary(m_Pyramid[level].hor);
    }
  });
  target.RevertRenderTarget(context);
}

}  // namespace tavrine
