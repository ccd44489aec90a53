/*
 * Ties the game's feature settings, rendering-layer names and quality limits to the pipeline's
 * settings assets. The feature records are members that are registered by name, once on
 * construction and again after the fields are read. The quality limits work through one active
 * asset, which Active chooses and the static GetLevel consults.
 */
#include "features/settings/qv_features_settings.h"

#include "engine/scene/declaration.h"

namespace tavrine {

void PlainFeatureSetting::Declare(Declaration<PlainFeatureSetting>& type) { DeclareBase(type); }

void SizedFeatureSetting::Declare(Declaration<SizedFeatureSetting>& type) {
  DeclareBase(type).Field("rtSize", &SizedFeatureSetting::rtSize);
}

TAVRINE_DEFINE(QVFeaturesSettings, "QVFeaturesSettings") {
  type.Field("hightFog", &Self::hightFog)
      .Field("sceneShadowProjector", &Self::sceneShadowProjector)
      .Field("lensFare", &Self::lensFare)
      .Field("waterReflection", &Self::waterReflection)
      .Field("uiReflection", &Self::uiReflection)
      .Field("volumeLight", &Self::volumeLight)
      .Field("sceneDistortSetting", &Self::sceneDistortSetting)
      .Field("uiGrabSetting", &Self::uiGrabSetting)
      .Field("uiBlurSetting", &Self::uiBlurSetting);
}

void QVFeaturesSettings::AddGameSettings() {
  // The table is given the members' addresses, so the records have to stay inside this object.
  AddFeatureSetting(tavrine::FeaturesName::HightFog, &hightFog);
  AddFeatureSetting(tavrine::FeaturesName::SceneShadowProjector, &sceneShadowProjector);
  AddFeatureSetting(tavrine::FeaturesName::LensFare, &lensFare);
  AddFeatureSetting(tavrine::FeaturesName::WaterReflection, &waterReflection);
  AddFeatureSetting(tavrine::FeaturesName::UIReflection, &uiReflection);
  AddFeatureSetting(tavrine::FeaturesName::VolumeLight, &volumeLight);
  AddFeatureSetting(tavrine::FeaturesName::SceneDistort, &sceneDistortSetting);
  AddFeatureSetting(tavrine::FeaturesName::UIGrab, &uiGrabSetting);
  AddFeatureSetting(tavrine::FeaturesName::UIBlur, &uiBlurSetting);
}

TAVRINE_DEFINE(QVPipelineResources, "QVPipelineResources") {
  type.Field("renderingLayerMaskNames", &Self::renderingLayerMaskNames);
}

void QVPipelineResources::GetRenderingLayerMaskNames(LayerNames& names) const {
  // The count is capped at the slots from bit 15 up: with 32 slots, at most 17 names are copied
  // and the rest ignored. Entry 0 names bit 15, and lower slots stay as the caller passed them.
  const size_t count = std::min(renderingLayerMaskNames.size(), names.size() - kFirstOwnBit);
  std::copy_n(renderingLayerMaskNames.begin(), count, names.begin() + kFirstOwnBit);
}

void FeaturesQuality::FeaturesQualityItem::Declare(Declaration<FeaturesQualityItem>& type) {
  type.Field("name", &FeaturesQualityItem::name).Field("limitLevel", &FeaturesQualityItem::limitLevel);
}

Ref<FeaturesQuality> FeaturesQuality::impl_;

TAVRINE_DEFINE(FeaturesQuality, "FeaturesQuality") { type.Field("list", &Self::list); }

void FeaturesQuality::Active() {
  impl_ = this;
  featuresDic_.clear();
  // try_emplace leaves an existing entry alone, which lets the first item of a name win. The items
  // are copied, so edits to the list count only after another Active.
  for (const FeaturesQualityItem& item : list) featuresDic_.try_emplace(item.name, item);
}

SRPQualityLevel FeaturesQuality::GetLevel(std::string_view name) {
  const FeaturesQualityItem* item = impl_ ? FindValue(impl_->featuresDic_, name) : nullptr;
  return item ? item->limitLevel : SRPQualityLevel::Low;
}

}  // namespace tavrine
