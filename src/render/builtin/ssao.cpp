/*
 * Computes occlusion from the current colour target in four material passes and keeps the result
 * in a texture that outlives the frame. Drawing publishes the texture and turns on a global
 * keyword; the camera's begin and end steps then swap the global texture, so only this camera's
 * shading sees it. Whenever it cannot run, it closes, which turns the keyword off and releases the
 * texture.
 */
#include "render/builtin/ssao.h"

#include "core/webgl_logs.h"
#include "engine/scene/declaration.h"
#include "render/pipeline/pipeline_context.h"
#include "render/render_textures.h"

namespace tavrine {
namespace {

// The values are the material's pass indices in the order they run. kFinish must stay the highest,
// as Execute checks the pass count against it.
enum Pass { kOcclusion, kBlurAcross, kBlurUp, kFinish };

const Keyword kScreenSpaceOcclusion = "_SCREEN_SPACE_OCCLUSION";
const PropertyId kParams = "_SSAOParams", kScratch = "_SSAO_OcclusionTexture1";
const PropertyId kOcclusionTexture = "_ScreenSpaceOcclusionTexture", kOcclusionColor = "_ScreenSpaceOcclusionColor";

}  // namespace

TAVRINE_DEFINE(SSAO, "SrpEngine.SSAO") {
  type.Field("useSSAO", &Self::useSSAO)
      .Field("intensity", &Self::intensity)
      .Field("samleRadius", &Self::samleRadius)
      .Field("sampleCount", &Self::sampleCount)
      .Field("rtSize", &Self::rtSize)
      .Field("color", &Self::color);
}

void SSAO::Execute(PassEvent, PipelineContext& context) {
  RenderTarget& target = RenderTarget::Instance();
  const Ref<Material>& material = context.resources->featureMaterials.ssao;
  // Closing here, rather than just returning, stops shaders from using a result that is no longer
  // refreshed.
  if (!useSSAO || !target.HasTarget() || !context.Require(material, "ssao")) return Close();
  if (material->GetPassCount() <= kFinish) {
    WebGLLogs::LogError(WebGLLogType::Error_One, Format("[SSAO] {0} has too few passes", material->GetName()));
    return Close();
  }

  material->SetVector(kParams, {intensity, samleRadius, ToFraction(rtSize), sampleCount});
  const TargetDescription description = RenderTextures::GetColorRtDescriptor(context, rtSize, false);
  const Ref<RenderTexture> result = occlusion_.Renew(description);
  result->SetName("_SSAO_OcclusionTexture2");
  context.Run("SSAO", [&](CommandBuffer& commands) {
    commands.GetTemporary(kScratch, description);
    // The four blits alternate between two textures because none may read what it writes. Their
    // even number makes the last one end in the held texture.
    commands.Blit(target.GetActiveColorRT(), kScratch, material, kOcclusion);
    commands.Blit(kScratch, result, material, kBlurAcross);
    commands.Blit(result, kScratch, material, kBlurUp);
    commands.Blit(kScratch, result, material, kFinish);
    occlusion_.Publish(commands);
    commands.SetGlobalColor(kOcclusionColor, color);
    commands.SetKeyword(kScreenSpaceOcclusion, true);
  });
  target.RevertRenderTarget(context);
}

void SSAO::Execute(ProcessStep processStep, PipelineContext&) {
  // Without a result there is nothing to bind or close, and Close has already turned off any
  // keyword that Execute set.
  if (!occlusion_.Get()) return;
  // The keyword stays on for the other cameras, which must not be shaded with this one's occlusion.
  PropertyBlock& globals = ShaderGlobals::GetValues();
  if (processStep == ProcessStep::CameraRenderBegin) globals.SetTexture(kOcclusionTexture, occlusion_.Get());
  // White replaces the result until this camera begins again.
  if (processStep == ProcessStep::CamerRenderEnd) globals.SetTexture(kOcclusionTexture, Texture2D::GetWhite());
  if (processStep == ProcessStep::PipelineDispose) Close();
}

void SSAO::OnDestroy() {
  // The keyword is global, so an instance that holds no result leaves it alone.
  if (occlusion_.Get()) Close();
  Base::OnDestroy();
}

void SSAO::Close() {
  ShaderGlobals::SetKeyword(kScreenSpaceOcclusion, false);
  occlusion_.Release();
}

}  // namespace tavrine
