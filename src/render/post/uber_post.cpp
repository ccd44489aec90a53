/*
 * Draws the combined result of the post passes with the shared uber material. Execute chooses the
 * destination: the intermediate if a later camera needs it, otherwise the final blit, for which it
 * registers itself with the render target. Both ways go through SetupRender, which turns UberData
 * into material keywords and values right before the draw. Scene keywords are global, so they are
 * narrowed to what the camera may have while Execute runs and restored afterwards.
 */
#include "render/post/uber_post.h"

#include "render/pipeline/pipeline_context.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

const Keyword kBloom = "_BLOOM", kDistortionWave = "_DISTORTION_WAVE";
const Keyword kRadialLight = "_RADIAL_LIGHT", kSceneDistort = "_SCENE_DISTORT";

struct UberConstantBuffer {
  static inline const PropertyId bloomParams = "_Bloom_Params", bloomTexture = "_Bloom_Texture";
  static inline const PropertyId lensDirtTexture = "_LensDirt_Texture", lensDirtParams = "_LensDirt_Params";
  static inline const PropertyId lensDirtIntensity = "_LensDirt_Intensity", distortionParams = "_Distortion_Params";
};

bool ShowsScene(CameraTag tag) { return tag != CameraTag::UICamera && tag != CameraTag::UISceneCamera; }

/// A global keyword would reach the draw whatever the material says, so for its life the scene's are those that the
/// camera may have.
class SceneKeywordScope {
 public:
  // The members below are initialised before this body runs, so they hold the state from before
  // the change. The getters can only take a keyword away: for a UI camera with radial light on,
  // true is saved, false is set, and the destructor puts true back.
  explicit SceneKeywordScope(CameraTag tag) {
    Set(UberPostKeywordSetting::GetRadialLightEnable(tag), UberPostKeywordSetting::GetDistortEnable(tag));
  }
  ~SceneKeywordScope() { Set(enableRadialLight_, enableDistort_); }

 private:
  static void Set(bool radialLight, bool distort) {
    UberPostKeywordSetting::SetRadialLightKeyword(radialLight);
    UberPostKeywordSetting::SetDistortKeyword(distort);
  }

  const bool enableRadialLight_ = ShaderGlobals::IsKeywordEnabled(kRadialLight);
  const bool enableDistort_ = ShaderGlobals::IsKeywordEnabled(kSceneDistort);
};

Ref<Material> GetMaterial(PipelineContext& context) {
  return context.TryGetSharedMaterial(context.resources->postShaders.uber, "uber");
}

}  // namespace

void UberPostKeywordSetting::SetRadialLightKeyword(bool enable) { ShaderGlobals::SetKeyword(kRadialLight, enable); }
void UberPostKeywordSetting::SetDistortKeyword(bool enable) { ShaderGlobals::SetKeyword(kSceneDistort, enable); }

bool UberPostKeywordSetting::GetRadialLightEnable(CameraTag tag) {
  return ShowsScene(tag) && ShaderGlobals::IsKeywordEnabled(kRadialLight);
}

bool UberPostKeywordSetting::GetDistortEnable(CameraTag tag) {
  return ShowsScene(tag) && ShaderGlobals::IsKeywordEnabled(kSceneDistort);
}

void UberPost::Execute(ProcessStep processStep, PipelineContext& context) {
  // The material is asked for last, only when there is something to draw. SetupRender relies on
  // this test and dereferences the material without one of its own.
  if (processStep != ProcessStep::CamerRender || !uberData_.IsActive() || !GetMaterial(context)) return;
  // Has to stay a named local: it must live until Execute returns in order to cover the draw on
  // either path.
  const SceneKeywordScope keywords(context.cameraTag);
  if (HasAny(context.nextCamerasAttributeFlag, AttributeFlag::Intermediate)) return BlitToNextImtermediate(context);
  // Registration comes first, so that the final blit finds this object and can call
  // BlitToBackBuffer.
  RenderTarget::Instance().SetFinalBlit(this);
  RenderTarget::Instance().TryFinalBlit(context);
}

Ref<Material> UberPost::SetupRender(PipelineContext& context, CommandBuffer& commands) const {
  const Ref<Material> material = GetMaterial(context);
  const bool hasWave = uberData_.distortionIsActed && uberData_.distortionMode == DistortionMode::Wave;
  // The material is shared between cameras and remembers its keywords, so both are set each time,
  // to off as well as on. Values of an effect that is off may stay stale, because its keyword is
  // off.
  material->SetKeyword(kBloom, uberData_.bloomIsActed);
  material->SetKeyword(kDistortionWave, hasWave);
  if (uberData_.bloomIsActed) {
    material->SetVector(UberConstantBuffer::bloomParams, uberData_.bloomParams);
    material->SetVector(UberConstantBuffer::lensDirtParams, uberData_.bloomDirtScaleOffset);
    material->SetFloat(UberConstantBuffer::lensDirtIntensity, uberData_.bloomDirtIntensity);
    material->SetTexture(UberConstantBuffer::lensDirtTexture, uberData_.bloomDirtTexture);
    // The glow is a TargetId, possibly a temporary known only by its name, so it is bound through
    // the command buffer and not on the material like the dirt texture.
    commands.SetGlobalTexture(UberConstantBuffer::bloomTexture, uberData_.bloomTexture);
  }
  if (hasWave) material->SetVector(UberConstantBuffer::distortionParams, uberData_.distortionParams);
  return material;
}

void UberPost::BlitToNextImtermediate(PipelineContext& context) {
  const CommandBuffer::Pooled commands = CommandBuffer::Get("UberPost (Blit2NextImd)");
  // Arguments are evaluated before the call, so whatever SetupRender records precedes the draw in
  // the same buffer.
  RenderPipelineUtil::FilterIntermediate(context, *commands, SetupRender(context, *commands),
                                         CommandBuffer::kAllPasses);
}

void UberPost::BlitToBackBuffer(PipelineContext& context, const TargetId& colorRT) {
  const CommandBuffer::Pooled commands = CommandBuffer::Get("UberPost");
  RenderPipelineUtil::BlitToBackBuffer(context, *commands, colorRT, SetupRender(context, *commands));
}

}  // namespace tavrine
