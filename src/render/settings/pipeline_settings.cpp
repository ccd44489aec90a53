/*
 * Binds the pipeline's quality, shadow, post-processing, analysis, optimisation and culling
 * settings to their declared names, for types spread over several headers. Beside the declarations
 * stands a little logic. Update corrects the cascade splits in place, and two getters turn the
 * shadow enums into plain numbers. The two IsOpen queries read the UI or the scene effect mask,
 * depending on the camera in the context.
 */
#include "render/settings/pipeline_settings.h"

#include "engine/gfx/shading/compute.h"
#include "engine/scene/declaration.h"
#include "render/pipeline/pipeline_context.h"
#include "render/settings/culling_setting.h"
#include "render/settings/post_processing_setting.h"

namespace tavrine {

void MinMaxFloat::Declare(Declaration<MinMaxFloat>& type) {
  type.Field("min", &MinMaxFloat::min).Field("max", &MinMaxFloat::max);
}

// hdrColorFormat and colorFormat are both kept whatever isHDR says, so switching isHDR loses
// neither choice.
void PipelineQualitySetting::Declare(Declaration<PipelineQualitySetting>& type) {
  type.Field("qualityLevel", &PipelineQualitySetting::qualityLevel)
      .Field("isHDR", &PipelineQualitySetting::isHDR)
      .Field("hdrColorFormat", &PipelineQualitySetting::hdrColorFormat)
      .Field("colorFormat", &PipelineQualitySetting::colorFormat)
      .Field("shaderQuality", &PipelineQualitySetting::shaderQuality)
      .Field("masterTextureLimit", &PipelineQualitySetting::masterTextureLimit)
      .Field("mainCameraResolution", &PipelineQualitySetting::mainCameraResolution)
      .Field("mainCameraTransparentResolution", &PipelineQualitySetting::mainCameraTransparentResolution)
      .Field("uiCameraResolution", &PipelineQualitySetting::uiCameraResolution)
      .Field("mainCameraDepthBit", &PipelineQualitySetting::mainCameraDepthBit)
      .Field("copyDepthBit", &PipelineQualitySetting::copyDepthBit)
      .Field("uiCameraDepthBit", &PipelineQualitySetting::uiCameraDepthBit);
}

// Binding the splits does not put them in order. That is the work of Update, which has to run
// after a split or the cascade option changes.
void PipelineShadowSetting::Declare(Declaration<PipelineShadowSetting>& type) {
  type.Field("isSupportShadow", &PipelineShadowSetting::isSupportShadow)
      .Field("isSupportSoftShadow", &PipelineShadowSetting::isSupportSoftShadow)
      .Field("renderingLayerMask", &PipelineShadowSetting::renderingLayerMask)
      .Field("shadowDepthBias", &PipelineShadowSetting::shadowDepthBias)
      .Field("shadowNormalBias", &PipelineShadowSetting::shadowNormalBias)
      .Field("shadowDistance", &PipelineShadowSetting::shadowDistance)
      .Field("shadowmapResolution", &PipelineShadowSetting::shadowmapResolution)
      .Field("shadowCascades", &PipelineShadowSetting::shadowCascades)
      .Field("csSplit1", &PipelineShadowSetting::csSplit1)
      .Field("csSplit2", &PipelineShadowSetting::csSplit2)
      .Field("csSplit3", &PipelineShadowSetting::csSplit3)
      .Field("useScreenShadow", &PipelineShadowSetting::useScreenShadow)
      .Field("screenShadowShader", &PipelineShadowSetting::screenShadowShader)
      .Field("screenShadowIntensity", &PipelineShadowSetting::screenShadowIntensity)
      .Field("copyShadowMapDownScale", &PipelineShadowSetting::copyShadowMapDownScale);
}

// Works from the nearest split outwards and overwrites the members. The order of the steps
// matters: csSplit1 is limited by the csSplit2 that was set, then csSplit2 by the corrected
// csSplit1, and csSplit3 by the corrected csSplit2. The defaults 3.35, 10 and 23.35 pass through
// unchanged.
void PipelineShadowSetting::Update() {
  // These are percentages like the splits themselves. At a shadow distance of 70, kGap comes to
  // 0.07 and kLast to 35.
  constexpr float kFirst = 0.01f, kGap = 0.1f, kLast = 50;
  if (shadowCascades == ShadowCascadesOption::FourCascades) {
    // With splits of 12, 10 and 23.35, csSplit1 is cut to 9.9, and csSplit2 then keeps its 10,
    // just one gap further out.
    csSplit1 = Clamp(csSplit1, kFirst, csSplit2 - kGap);
    csSplit2 = Clamp(csSplit2, csSplit1 + kGap, csSplit3 - kGap);
    // The upper limit is fixed here, as no further split follows. With the other two at their
    // defaults, a value of 80 becomes 50.
    csSplit3 = Clamp(csSplit3, csSplit2 + kGap, kLast);
  } else {
    // Two cascades need a single split, which may lie anywhere from kFirst to kLast. Without
    // cascades it is set to 1, whatever it was.
    csSplit1 = shadowCascades == ShadowCascadesOption::TwoCascades ? Clamp(csSplit1, kFirst, kLast) : 1;
    // The former values of these two are not kept.
    csSplit2 = csSplit3 = 0;
  }
}

// The enum's own values are 0, 1 and 2, so a cast would not give the count.
int PipelineShadowSetting::GetCascadesCount() const {
  if (shadowCascades == ShadowCascadesOption::FourCascades) return 4;
  return shadowCascades == ShadowCascadesOption::TwoCascades ? 2 : 1;
}

// Resolution2048 is the enumerator with value 0, so the size has to be chosen by comparison and
// not by a cast.
int PipelineShadowSetting::GetShadowmapResoulution() const {
  return shadowmapResolution == ShadowmapResolution::Resolution1024 ? 1024 : 2048;
}

// These values are separate from bloomPrefilterSize and bloomPyramidSize in the enclosing struct:
// pyramidSize starts at 2 here, bloomPyramidSize at 8.
void PipelinePostProcessingSetting::BloomFeatureSetting::Declare(Declaration<BloomFeatureSetting>& type) {
  type.Field("cullingMask", &BloomFeatureSetting::cullingMask)
      .Field("prefilterSize", &BloomFeatureSetting::prefilterSize)
      .Field("pyramidSize", &BloomFeatureSetting::pyramidSize)
      .Field("intensity", &BloomFeatureSetting::intensity)
      .Field("clamp", &BloomFeatureSetting::clamp)
      .Field("threshold", &BloomFeatureSetting::threshold)
      .Field("scatter", &BloomFeatureSetting::scatter);
}

// Self is named by hand, since this is a plain struct whose Declare is written without
// TAVRINE_DEFINE.
void PipelinePostProcessingSetting::Declare(Declaration<PipelinePostProcessingSetting>& type) {
  using Self = PipelinePostProcessingSetting;
  type.Field("scenePostProcessing", &Self::scenePostProcessing)
      .Field("uiPostProcessing", &Self::uiPostProcessing)
      .Field("bloomPrefilterSize", &Self::bloomPrefilterSize)
      .Field("bloomPyramidFormat", &Self::bloomPyramidFormat)
      .Field("bloomPyramidSize", &Self::bloomPyramidSize)
      .Field("bloomFeatureSetting", &Self::bloomFeatureSetting)
      .Field("sceneDistortFrameRate", &Self::sceneDistortFrameRate)
      .Field("radialLightFrameRate", &Self::radialLightFrameRate)
      .Field("bloomFrameRate", &Self::bloomFrameRate);
}

// One set bit is enough. A mask of Bloom and ColorLut is 5, which differs from None, so the answer
// is true.
bool PipelinePostProcessingSetting::IsOpenPostProcessing(const PipelineContext& context) const {
  return (context.isUIcamera ? uiPostProcessing : scenePostProcessing) != PostProcessingFlag::None;
}

// One shared bit suffices, so asking for several effects does not tell which of them is allowed.
// With Bloom and ColorLut allowed (5), a query for Bloom or MotionBlur (65) succeeds through bit
// 1, while DepthOfField (2) fails.
bool PipelinePostProcessingSetting::IsOpenPostComponent(const PipelineContext& context,
                                                        PostProcessingFlag flags) const {
  return HasAny(context.isUIcamera ? uiPostProcessing : scenePostProcessing, flags);
}

// Both ranges are MinMaxFloat values, whose min and max are declared by that struct's own Declare.
void PipelineAnalyzeSetting::LuaMemorySetting::Declare(Declaration<LuaMemorySetting>& type) {
  type.Field("runCount", &LuaMemorySetting::runCount)
      .Field("precisionRange", &LuaMemorySetting::precisionRange)
      .Field("memoryRange", &LuaMemorySetting::memoryRange);
}

void PipelineAnalyzeSetting::Declare(Declaration<PipelineAnalyzeSetting>& type) {
  type.Field("profillingLevel", &PipelineAnalyzeSetting::profillingLevel)
      .Field("luaMemorySetting", &PipelineAnalyzeSetting::luaMemorySetting);
}

// onlyAlphaTest starts as true, yet usePreZ starts as false, so the two have to be read together.
void PipelineOptimizeSetting::PreZSetting::Declare(Declaration<PreZSetting>& type) {
  type.Field("usePreZ", &PreZSetting::usePreZ).Field("onlyAlphaTest", &PreZSetting::onlyAlphaTest);
}

void PipelineOptimizeSetting::SortSettting::Declare(Declaration<SortSettting>& type) {
  type.Field("useSortOptimize", &SortSettting::useSortOptimize)
      .Field("opaqueSortingCriteria", &SortSettting::opaqueSortingCriteria)
      .Field("transparentSortingCriteria", &SortSettting::transparentSortingCriteria);
}

// Unlike the plain structs above, this is an asset of its own and so goes through TAVRINE_DEFINE.
// Its two nested groups are still held by value.
TAVRINE_DEFINE(PipelineOptimizeSetting, "SrpEngine.PipelineOptimizeSetting") {
  type.Field("desc", &Self::desc)
      .Field("useRenderBuffAction", &Self::useRenderBuffAction)
      .Field("useForwardMidLod", &Self::useForwardMidLod)
      .Field("preZSetting", &Self::preZSetting)
      .Field("sortSettting", &Self::sortSettting);
}

void HizSetting::Declare(Declaration<HizSetting>& type) {
  type.Field("useHiz", &HizSetting::useHiz)
      .Field("isGPUDriven", &HizSetting::isGPUDriven)
      .Field("genHizMipmapCS", &HizSetting::genHizMipmapCS)
      .Field("genHizMipmap", &HizSetting::genHizMipmap)
      .Field("hizResolution", &HizSetting::hizResolution)
      .Field("maxMipmapCount", &HizSetting::maxMipmapCount);
}

void CullingSetting::SizeSetting::Declare(Declaration<SizeSetting>& type) {
  type.Field("useSize", &SizeSetting::useSize)
      .Field("cullingNear", &SizeSetting::cullingNear)
      .Field("screenSizeCulling", &SizeSetting::screenSizeCulling);
}

// `hiz` and `sizeCulling` are groups with their own Declare above, while useFrustum is bound
// directly.
TAVRINE_DEFINE(CullingSetting, "SrpEngine.CullingSetting") {
  type.Field("hiz", &Self::hiz).Field("sizeCulling", &Self::sizeCulling).Field("useFrustum", &Self::useFrustum);
}

}  // namespace tavrine
