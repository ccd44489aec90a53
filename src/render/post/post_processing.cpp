/*
 * Runs the post effects of one camera. PostProcessing blends the camera's volumes into one
 * PostStack, lets each pass that is open either draw or leave values in one UberData, and ends
 * with the uber pass, which combines those values. The passes hold both objects by reference, so
 * the stack has to be updated before a pass is asked whether it opens, and the UberData cleared
 * before the first one runs. GetAttributeFlag answers what a camera needs, and Execute does the
 * drawing in the camera step. Bloom alone keeps an image between frames, which is why it also acts
 * in the steps that end a frame or the pipeline.
 */
#include "render/post/post_processing.h"

#include "render/cameras.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

using PostProcessingFlag = PipelinePostProcessingSetting::PostProcessingFlag;

const PropertyId kOtherCameraGlow = "_BloomResult";
const PropertyId kBlurDist = "_fSampleDist", kBlurStrength = "_fSampleStrength";

/// The scale and offset that make a texture cover the screen without stretching it.
Vector4 CoverScreen(const Texture& texture) {
  // The cast keeps the division from being done in integers, which would turn a ratio such as 1.78
  // into 1.
  const float dirtRatio = static_cast<float>(texture.GetWidth()) / texture.GetHeight();
  const float screenRatio = static_cast<float>(Cameras::CameraWidth()) / Cameras::CamerHeight();
  // A square texture on a 1920 by 1080 screen has ratios 1 and 1.778, which gives a scale of (1,
  // 0.5625) and an offset of (0, 0.21875): the full width and the middle 56 percent of the height
  // are shown.
  const Vector2 scale = glm::min(Vector2(screenRatio / dirtRatio, dirtRatio / screenRatio), 1.f);
  return {scale, (1.f - scale) / 2.f};
}

Ref<PostVolume> GetVolume(const Ref<Camera>& camera) { return camera ? camera->GetComponent<PostVolume>() : nullptr; }

/// An editor's scene camera shows what the main camera would.
Ref<Camera> GetVolumeCamera(const PipelineContext& context) {
  return context.isEditModeCamera ? Cameras::MainCamera() : context.camera;
}

// True only if the volume camera exists, so a caller that got true may dereference
// GetVolumeCamera, as GetAttributeFlag does.
bool HasEnabledVolume(const PipelineContext& context) {
  const Ref<PostVolume> volume = GetVolume(GetVolumeCamera(context));
  return volume && volume->IsActiveAndEnabled();
}

}  // namespace

bool BloomPost::IsOpening(PipelineContext& context) {
  // Once the settings allow bloom, the blended intensity alone decides, and the timer is left as
  // it is even when that intensity is 0.
  if (context.postProcessing.IsOpenPostComponent(context, PostProcessingFlag::Bloom)) {
    return stack_.Get<Bloom>().IsActive();
  }
  // The schedule is the main camera's: another one that may not bloom must not hurry it.
  if (context.isMainCamera) timer_.Reset(context);
  return false;
}

void BloomPost::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep == ProcessStep::CamerRender) Render(context);
  // The flag is read and cleared in one go, and only in this step because && stops earlier in the
  // others. After a frame with bloom it is true, so the texture stays; if the next frame has none,
  // it is still false and the texture is released.
  if (processStep == ProcessStep::MonitorRenderEnd && !std::exchange(wasShown_, false)) postRT_.Release();
  if (processStep == ProcessStep::PipelineDispose) postRT_.Release();
}

void BloomPost::Render(PipelineContext& context) {
  const Ref<Material> material = context.TryGetSharedMaterial(context.resources->postShaders.bloom, "bloom");
  // Leaving here keeps wasShown_ false and UberData without bloom, so the uber pass does not look
  // for a glow that was never made.
  if (!material) return;
  const PipelinePostProcessingSetting& setting = context.postProcessing;
  if (context.isMainCamera) {
    // Set before the timer is asked, so that a frame which merely shows the held glow again also
    // counts as showing it.
    wasShown_ = true;
    // Being early is not enough to skip the work: with no held texture, as on the first use, the
    // glow is drawn anyway. On the short path the tint and intensity are still read anew, so only
    // the image itself is old.
    if (!timer_.IsDue(context, setting.bloomFrameRate, "bloomFrameRate") && postRT_.Get()) {
      return ApplyToUber(postRT_.Get());
    }
  }

  const Bloom& bloom = stack_.Get<Bloom>();
  const BloomPyramid::Settings shape{setting.bloomPrefilterSize, setting.bloomPyramidSize, bloom.scatter.Get(),
                                     bloom.clamp.Get(), GammaToLinear(bloom.threshold.Get())};
  const TargetDescription description = BloomPyramid::Describe(shape.size);
  // The main camera's glow must outlive the frame and is therefore a held texture. The others draw
  // theirs in every frame, so a temporary found by its name will do.
  const TargetId glow = context.isMainCamera ? TargetId(postRT_.Renew(description)) : TargetId(kOtherCameraGlow);
  RenderTarget& target = RenderTarget::Instance();
  context.Run("PostPosing Bloom", [&](CommandBuffer& commands) {
    if (!context.isMainCamera) commands.GetTemporary(kOtherCameraGlow, description);
    // If the pyramid could not be recorded, the glow target is cleared instead, since the uber
    // pass will read it either way.
    if (!pyramid_.Record(commands, material, shape, target.GetIntermediateColorRT(), glow)) {
      RenderTarget::WrapperTarget(commands, glow, RenderBufferAction::ColorOnlyStoreClearColor);
    }
  });
  target.RevertRenderTarget(context);
  ApplyToUber(glow);
}

void BloomPost::ApplyToUber(const TargetId& glow) {
  const Bloom& bloom = stack_.Get<Bloom>();
  const Color tint = bloom.tint.Get().ToLinear();
  // The fallback also guarantees that `dirt` can be dereferenced for CoverScreen below.
  const Ref<Texture> dirt = bloom.dirtTexture.Get() ? bloom.dirtTexture.Get() : Ref<Texture>(Texture2D::GetBlack());
  uberData_.bloomIsActed = true;
  uberData_.bloomParams = {bloom.intensity.Get(), tint.r, tint.g, tint.b};
  uberData_.bloomTexture = glow;
  uberData_.bloomDirtScaleOffset = CoverScreen(*dirt);
  uberData_.bloomDirtTexture = dirt;
  uberData_.bloomDirtIntensity = bloom.dirtIntensity.Get();
}

// Does not check IsActive again, because RunChain calls this step only after IsOpening said yes.
void DistortionPost::Execute(ProcessStep processStep, PipelineContext&) {
  if (processStep != ProcessStep::CamerRender) return;
  const Distortion& distortion = stack_.Get<Distortion>();
  uberData_.distortionIsActed = true;
  uberData_.distortionMode = distortion.mode.Get();
  uberData_.distortionParams = {distortion.waveStrength.Get(), distortion.totalFactor.Get(), distortion.waveWith.Get(),
                                0};
}

bool MotionBlurPost::IsOpening(PipelineContext& context) {
  return context.postProcessing.IsOpenPostComponent(context, PostProcessingFlag::MotionBlur) &&
         stack_.Get<MotionBlur>().IsActive();
}

// Filters the intermediate itself and leaves UberData untouched, so motion blur alone gives the
// uber pass no reason to draw. It comes last in executeList_, so the glow has been taken from the
// picture before it was blurred.
void MotionBlurPost::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep != ProcessStep::CamerRender) return;
  const Ref<Material> material = context.TryGetSharedMaterial(context.resources->postShaders.motionBlur, "motionBlur");
  if (!material) return;
  const MotionBlur& blur = stack_.Get<MotionBlur>();
  material->SetFloat(kBlurDist, blur.blurSpread.Get());
  material->SetFloat(kBlurStrength, blur.waveStrength.Get());
  // The pooled command buffer is a temporary that lives until the end of this statement, which
  // covers the whole call.
  RenderPipelineUtil::FilterIntermediate(context, *CommandBuffer::Get("PostPosing MotionBlur"), material, 0);
}

Ref<PostComponent> PostProcessing::GetProfileComponent(const Ref<Camera>& camera, const TypeInfo& type) {
  const Ref<PostVolume> volume = GetVolume(camera);
  return volume && volume->profile ? volume->profile->Find(type) : nullptr;
}

bool PostProcessing::IsOpen(const PipelineContext& context) const {
  return context.postProcessing.IsOpenPostProcessing(context) && HasEnabledVolume(context);
}

AttributeFlag PostProcessing::GetAttributeFlag(PipelineContext& context) {
  const bool followsSettings = context.isMainCamera || context.isUIcamera;
  // The main and UI cameras need the settings' consent as well as a volume; other cameras need
  // just the volume.
  if (followsSettings ? !IsOpen(context) : !HasEnabledVolume(context)) return AttributeFlag::None;
  // Must come before the loop, since IsOpening reads the blended values.
  UpdateStack(*GetVolumeCamera(context));
  AttributeFlag flags = AttributeFlag::None;
  for (IPost* post : executeList_) {
    // The needs add up: bloom together with distortion gives Intermediate and HDR, distortion
    // alone only Intermediate.
    if (post->IsOpening(context)) flags |= post->GetAttributeFlag(context);
  }
  return flags;
}

void PostProcessing::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep != ProcessStep::CamerRender) {
    // These steps go to every pass, open or not. Bloom could not give back its texture after being
    // switched off if they were filtered by IsOpening.
    for (IPost* post : executeList_) post->Execute(processStep, context);
    return;
  }
  Features::Instance().Execute(IFeature::PassEvent::BeforeRenderingPostProcessing, context);
  // An effect that was switched on after the frame began has no image to read until the next one.
  if (IsOpen(context) && RenderTarget::Instance().HasIntermediate()) RunChain(context);
  Features::Instance().Execute(IFeature::PassEvent::AfterRenderingPostProcessing, context);
}

void PostProcessing::UpdateStack(const Camera& camera) {
  stack_.Update(camera.GetTransform()->GetPosition(), Layers::Bit(camera.GetSceneObject()->GetLayer()));
}

void PostProcessing::RunChain(PipelineContext& context) {
  // Without this, an effect opened for the previous camera would still be marked as active for
  // this one.
  uberData_.Clear();
  // The stack is shared by all cameras and may have been filled for another one since
  // GetAttributeFlag ran.
  UpdateStack(*context.camera);
  for (IPost* post : executeList_) {
    if (post->IsOpening(context)) post->Execute(ProcessStep::CamerRender, context);
  }
  uberPost_.Execute(ProcessStep::CamerRender, context);
}

}  // namespace tavrine
