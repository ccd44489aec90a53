/*
 * Holds the pipeline's settings, creates the pipeline and copies the settings into its context
 * each frame. Changes to the feature list travel through isDirty_: MarkDirty sets it, GetSetting
 * has TryAddConfigureFeatures act on it and then clears it. The features that were started are
 * remembered apart from the configured list, so that exactly those are stopped later.
 */
#include "render/pipeline/kel_render_pipeline_asset.h"

#include "core/srp_engine.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "render/pipeline/kel_render_pipeline.h"
#include "render/pipeline/pipeline_context.h"
#include "render/scriptable_render.h"
#include "render/settings/culling_setting.h"
#include "render/settings/features_settings.h"
#include "render/settings/gpu_driven_settings.h"
#include "render/settings/modules_setting.h"

namespace tavrine {

// The private isDirty_ and lastRenderFeautes_ are not listed, being state of the running pipeline
// and not settings.
TAVRINE_DEFINE(KelRenderPipelineAsset, "SrpEngine.KelRenderPipelineAsset") {
  type.Field("builtinResources", &Self::builtinResources)
      .Field("userResources", &Self::userResources)
      .Field("srpFeaturesSetting", &Self::srpFeaturesSetting)
      .Field("featuresSetting", &Self::featuresSetting)
      .Field("terrainSetting", &Self::terrainSetting)
      .Field("clusterSetting", &Self::clusterSetting)
      .Field("cullingSetting", &Self::cullingSetting)
      .Field("modulesSetting", &Self::modulesSetting)
      .Field("lodSetting", &Self::lodSetting)
      .Field("optimizeSetting", &Self::optimizeSetting)
      .Field("gpuDrivenFlag", &Self::gpuDrivenFlag)
      .Field("useSRPBatch", &Self::useSRPBatch)
      .Field("depthmap", &Self::depthmap)
      .Field("shadow", &Self::shadow)
      .Field("postProcessing", &Self::postProcessing)
      .Field("quality", &Self::quality)
      .Field("analyzeSetting", &Self::analyzeSetting)
      .Field("renderFeatures", &Self::renderFeatures)
      .Field("enableLimitFrameRate", &Self::enableLimitFrameRate)
      .Field("resetFrameTime", &Self::resetFrameTime);
}

KelRenderPipelineAsset::KelRenderPipelineAsset() = default;

Ref<KelRenderPipelineAsset> KelRenderPipelineAsset::GetActive() {
  return Graphics::GetActivePipelineAsset().As<KelRenderPipelineAsset>();
}

// Both callbacks check the kind first, so a pipeline or asset of another kind is left alone. They
// capture nothing and thus do not depend on the life of any asset.
void KelRenderPipelineAsset::ConnectEngine() {
  SRPEngine::disposeOwnPipeline = [] {
    if (dynamic_cast<KelRenderPipeline*>(Graphics::GetPipeline())) SRPEngine::UsePipelineAsset(nullptr);
  };
  SRPEngine::restoreOwnPipelineAsset = [](const Ref<RenderPipelineAsset>& asset) {
    if (asset.As<KelRenderPipelineAsset>()) SRPEngine::UsePipelineAsset(asset);
  };
}

void KelRenderPipelineAsset::DisconnectEngine() {
  SRPEngine::disposeOwnPipeline = nullptr;
  SRPEngine::restoreOwnPipelineAsset = nullptr;
}
KelRenderPipelineAsset::~KelRenderPipelineAsset() = default;

std::unique_ptr<RenderPipeline> KelRenderPipelineAsset::CreatePipeline() {
  // Makes the new pipeline's first frame start the features again even if no setting has changed.
  MarkDirty();
  return std::make_unique<KelRenderPipeline>(this);
}

void KelRenderPipelineAsset::MarkDirty() {
  isDirty_ = true;
  if (terrainSetting) terrainSetting->MarkDirty();
  if (clusterSetting) clusterSetting->MarkDirty();
  if (lodSetting) lodSetting->MarkDirty();
  if (modulesSetting) modulesSetting->MarkDirty();
}

// Runs each frame, and copies values such as the shadow and quality settings, so later edits to
// the asset do not reach a frame under way.
void KelRenderPipelineAsset::GetSetting(PipelineContext& context) {
  // Must precede the copy into the context below, which would otherwise carry last frame's state.
  shadow.Update();
  context.resources = builtinResources;
  context.srpFeaturesSettings = srpFeaturesSetting;
  // Assigns only the shared base, which copies its six references at once; a reference added to
  // PipelineSettingAssets is carried along without a change here.
  static_cast<PipelineSettingAssets&>(context) = *this;
  context.optimize = optimizeSetting;
  context.quality = quality;
  context.postProcessing = postProcessing;
  context.shadowSetting = shadow;
  context.analyzeSetting = analyzeSetting;
  context.depthMapOption = depthmap;
  context.gpuDrivenFlag = gpuDrivenFlag;
  TryAddConfigureFeatures();
  // Cleared only after the features have started. If a Startup throws, the flag stays set and the
  // next frame tries again.
  isDirty_ = false;
}

// Looks for dirty features among those running, so a feature newly put in renderFeatures starts
// only after MarkDirty. One change restarts the whole set: the running ones stop, then the list is
// started in order, skipping empty entries. The flag is left set for GetSetting to clear, so a
// second direct call before that would restart them again.
void KelRenderPipelineAsset::TryAddConfigureFeatures() {
  isDirty_ |= std::ranges::any_of(lastRenderFeautes_, [](const auto& feature) { return feature && feature->isDirty; });
  if (!isDirty_) return;
  RemoveConfigureFeatures();
  for (const Ref<BaseScriptableRender>& feature : renderFeatures) {
    if (!feature) continue;
    feature->Startup();
    // Recorded after Startup, so a feature whose start threw is not stopped later.
    lastRenderFeautes_.push_back(feature);
  }
}

// Goes by the started features, not renderFeatures, so one that was since removed from the
// settings is still stopped. The list is emptied, which makes a repeated call do nothing.
void KelRenderPipelineAsset::RemoveConfigureFeatures() {
  for (const Ref<BaseScriptableRender>& feature : lastRenderFeautes_) {
    if (feature) feature->Stop();
  }
  lastRenderFeautes_.clear();
}

const BasePipelineResources::LayerNames& KelRenderPipelineAsset::GetRenderingLayerMaskNames() const {
  static BasePipelineResources::LayerNames layerMaskNames;
  if (builtinResources) builtinResources->GetRenderingLayerMaskNames(layerMaskNames);
  // Asked second, so where both resources write a name, the user's stands.
  if (userResources) userResources->GetRenderingLayerMaskNames(layerMaskNames);
  return layerMaskNames;
}

}  // namespace tavrine
