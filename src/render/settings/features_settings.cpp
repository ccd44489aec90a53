/*
 * Answers whether a feature may run, in two separate ways. FeaturesSettings maps names to records
 * that it does not own and reads their enable flag on each query, so a change shows at once.
 * SrpFeaturesProfile searches its components and remembers the answer, which OnFieldsRead has to
 * clear when the data changes.
 */
#include "render/settings/features_settings.h"

#include "engine/scene/declaration.h"

namespace tavrine {

void FeaturesSettings::ReflectionSetting::Declare(Declaration<ReflectionSetting>& type) {
  DeclareBase(type)
      .Field("reflectionSize", &ReflectionSetting::reflectionSize)
      .Field("grabSize", &ReflectionSetting::grabSize);
}

TAVRINE_DEFINE(FeaturesSettings, "SrpEngine.FeaturesSettings") {
  type.Field("qualityLevel", &Self::qualityLevel)
      .Field("uiReflection", &Self::uiReflection)
      .Field("waterReflection", &Self::waterReflection);
}

// Runs in the constructor and again after each read, because reading can overwrite featureName.
void FeaturesSettings::AddOwnSettings() {
  AddFeatureSetting(FeaturesName::UIReflection, &uiReflection);
  AddFeatureSetting(FeaturesName::WaterReflection, &waterReflection);
}

void FeaturesSettings::AddFeatureSetting(std::string_view featureName, BaseFeatureSetting* featureSetting) {
  // Keeps null out of the map, which lets IsQualityEnable dereference whatever it finds.
  if (!featureSetting) return;
  featureSetting->featureName = featureName;
  featureSettingDic_[featureSetting->featureName] = featureSetting;
}

bool FeaturesSettings::IsQualityEnable(std::string_view featureName) const {
  BaseFeatureSetting* const* setting = FindValue(featureSettingDic_, featureName);
  return setting && (*setting)->enable;
}

TAVRINE_DEFINE(SrpFeaturesComponent, "SrpEngine.SrpFeaturesComponent") {
  type.Field("active", &Self::active)
      .Field("typeFeatureFullName", &Self::typeFeatureFullName)
      .Field("displayName", &Self::displayName);
}

TAVRINE_DEFINE(SrpFeaturesProfile, "SrpEngine.SrpFeaturesProfile") {
  type.Field("qualityLevel", &Self::qualityLevel).Field("components", &Self::components);
}

bool SrpFeaturesProfile::IsQualityEnable(std::string_view typeFeatureFullName) {
  if (const bool* known = FindValue(qualityEnableDic_, typeFeatureFullName)) return *known;
  const auto found = std::ranges::find_if(components, [&](const Ref<SrpFeaturesComponent>& component) {
    return component && component->typeFeatureFullName == typeFeatureFullName;
  });
  // A class without a component is remembered as false too. If two components name one class, the
  // first decides, even when it is inactive and the second is active.
  return qualityEnableDic_[std::string(typeFeatureFullName)] = found != components.end() && (*found)->active;
}

SrpFeaturesComponent* SrpFeaturesProfile::Find(const TypeInfo& type) const {
  for (const Ref<SrpFeaturesComponent>& component : components) {
    // Compares type identity, so a subclass does not match, and the cast in GetCom relies on that.
    if (component && &component->GetType() == &type) return component.Get();
  }
  return nullptr;
}

void SrpFeaturesProfile::OnFieldsRead() {
  // Goes before the cache is cleared only by habit of order; the two steps are independent.
  std::erase_if(components, [](const Handle& component) { return !component; });
  qualityEnableDic_.clear();
  isDirty = true;
}

}  // namespace tavrine
