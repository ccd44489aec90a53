/*
 * Binds the members of ModulesSetting and of its nested structs to the names they are declared
 * under. Each nested struct has a Declare of its own, and the asset's definition at the end ties
 * them together as fields. The two isDirty flags are left out, because they are state and not
 * settings: OnFieldsRead raises them through MarkDirty.
 */
#include "render/settings/modules_setting.h"

#include "engine/scene/declaration.h"

namespace tavrine {

void ModulesSetting::BoundsCullingSetting::Declare(Declaration<BoundsCullingSetting>& type) {
  type.Field("useBoundsCpuCulling", &BoundsCullingSetting::useBoundsCpuCulling)
      .Field("budgetPerFrame", &BoundsCullingSetting::budgetPerFrame);
}

// A new row starts with mask 1, a near distance of 30 and a screen size of 0.1, so it already
// covers assets that carry bit 0.
void ModulesSetting::CullingItem::Declare(Declaration<CullingItem>& type) {
  type.Field("assetMask", &CullingItem::assetMask)
      .Field("cullingNear", &CullingItem::cullingNear)
      .Field("screenSizeCulling", &CullingItem::screenSizeCulling);
}

// QualityLevel is declared with a capital letter, unlike its neighbours. The string is separate
// from the member, so renaming the member leaves the declared name as it is.
void ModulesSetting::QualityLodItem::Declare(Declaration<QualityLodItem>& type) {
  type.Field("assetMask", &QualityLodItem::assetMask)
      .Field("distance", &QualityLodItem::distance)
      .Field("QualityLevel", &QualityLodItem::QualityLevel);
}

// Row order in `cullings` matters, since the first match applies. With masks 1 and 3 in that
// order, an effect of mask 1 takes the first row and one of mask 2 takes the second. A broad mask
// placed first would hide the rows after it.
void ModulesSetting::EffectSetting::Declare(Declaration<EffectSetting>& type) {
  type.Field("budgetPerFrame", &EffectSetting::budgetPerFrame)
      .Field("useOrder", &EffectSetting::useOrder)
      .Field("useCulling", &EffectSetting::useCulling)
      .Field("useQualityLod", &EffectSetting::useQualityLod)
      .Field("cullings", &EffectSetting::cullings)
      .Field("qualityLods", &EffectSetting::qualityLods);
}

// Changing the spelling of a string here changes the name its field is declared under, whatever
// the member is called.
void ModulesSetting::WebGLEffectSetting::Declare(Declaration<WebGLEffectSetting>& type) {
  type.Field("qualityLodBias", &WebGLEffectSetting::qualityLodBias)
      .Field("maxLoopParticleCount", &WebGLEffectSetting::maxLoopParticleCount)
      .Field("maxParticleCount", &WebGLEffectSetting::maxParticleCount)
      .Field("useParticleAvageSizeCulling", &WebGLEffectSetting::useParticleAvageSizeCulling)
      .Field("avageSizeCountLimit", &WebGLEffectSetting::avageSizeCountLimit)
      .Field("avageSizeCalceSizeLimit", &WebGLEffectSetting::avageSizeCalceSizeLimit)
      .Field("avageSizePercent", &WebGLEffectSetting::avageSizePercent)
      .Field("useDynaimcSimulationSpeed", &WebGLEffectSetting::useDynaimcSimulationSpeed);
}

void ModulesSetting::SceneObjBoundsCullingSetting::Declare(Declaration<SceneObjBoundsCullingSetting>& type) {
  type.Field("useBoundsCulling", &SceneObjBoundsCullingSetting::useBoundsCulling)
      .Field("budgetPerFrame", &SceneObjBoundsCullingSetting::budgetPerFrame);
}

// isDirty has no entry here, so it must be raised in code, as MarkDirty does together with the
// flag of the effect settings.
void ModulesSetting::ActorSetting::Declare(Declaration<ActorSetting>& type) {
  type.Field("useActorLod", &ActorSetting::useActorLod)
      .Field("screenSizeFactor", &ActorSetting::screenSizeFactor)
      .Field("minDistance", &ActorSetting::minDistance)
      .Field("flag", &ActorSetting::flag)
      .Field("budgetPerFrame", &ActorSetting::budgetPerFrame);
}

void ModulesSetting::DynamicResoluctionSetting::Declare(Declaration<DynamicResoluctionSetting>& type) {
  type.Field("useDynaimcResoluction", &DynamicResoluctionSetting::useDynaimcResoluction)
      .Field("useAutoScaleInCameraMove", &DynamicResoluctionSetting::useAutoScaleInCameraMove)
      .Field("autoScaleMin", &DynamicResoluctionSetting::autoScaleMin)
      .Field("autoScaleSpeed", &DynamicResoluctionSetting::autoScaleSpeed)
      .Field("autoResumeSpeed", &DynamicResoluctionSetting::autoResumeSpeed);
}

// A new nested struct needs both its own Declare and a line here; with only the first, the asset
// would not list it as a field.
TAVRINE_DEFINE(ModulesSetting, "SrpEngine.ModulesSetting") {
  type.Field("desc", &Self::desc)
      .Field("assetMaskNames", &Self::assetMaskNames)
      .Field("boundsCPUCulling", &Self::boundsCPUCulling)
      .Field("effect", &Self::effect)
      .Field("webGLEffect", &Self::webGLEffect)
      .Field("sceneObjBoundsCullingSetting", &Self::sceneObjBoundsCullingSetting)
      .Field("actorSetting", &Self::actorSetting)
      .Field("dynamicResoluction", &Self::dynamicResoluction);
}

}  // namespace tavrine
