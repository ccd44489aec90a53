#pragma once

#include "engine/assets/asset.h"
#include "engine/base/containers.h"
#include "render/render_enums.h"

namespace tavrine {

struct BaseFeatureSetting {
  bool enable = false;
  std::string featureName;

  /// For the Declare of a derived record.
  template <class Derived>
  static Declaration<Derived>& DeclareBase(Declaration<Derived>& type) {
    return type.Field("enable", &Derived::enable).Field("featureName", &Derived::featureName);
  }
};

/// Says which of the features that were registered under a name may run.
class FeaturesSettings : public SettingsAsset {
  TAVRINE_OBJECT(FeaturesSettings, SettingsAsset)

 public:
  struct FeaturesName {
    static constexpr std::string_view UIReflection = "UIReflection", WaterReflection = "WaterReflection";
  };

  struct ReflectionSetting : BaseFeatureSetting {
    RtDimensionSize reflectionSize = RtDimensionSize::Percent50, grabSize = RtDimensionSize::Percent50;

    static void Declare(Declaration<ReflectionSetting>& type);
  };
  using UIReflectionSetting = ReflectionSetting;
  using WaterReflectionSetting = ReflectionSetting;

  SRPQualityLevel qualityLevel = SRPQualityLevel::Perfect;
  UIReflectionSetting uiReflection;
  WaterReflectionSetting waterReflection;

  FeaturesSettings() { AddOwnSettings(); }

  /// Replaces the setting of that name. It must be a member of this asset, or outlive it.
  void AddFeatureSetting(std::string_view featureName, BaseFeatureSetting* featureSetting);
  /// False for a name without a setting.
  bool IsQualityEnable(std::string_view featureName) const;
  virtual bool IsQualityEnable(const TypeInfo&) const { return false; }

  /// A subclass adds its own settings here.
  void OnFieldsRead() override { AddOwnSettings(); }

 private:
  void AddOwnSettings();

  StringMap<BaseFeatureSetting*> featureSettingDic_;
};

/// A feature's entry in a profile. Features that have settings derive from it.
class SrpFeaturesComponent : public SettingsAsset {
  TAVRINE_OBJECT(SrpFeaturesComponent, SettingsAsset)

 public:
  bool active = true;
  /// See IFeature::GetFeatureFullName.
  std::string typeFeatureFullName;
  std::string displayName;
  bool isDirty = true;

  void OnFieldsRead() override { isDirty = true; }
};

/// Says which of the features that were registered without a name may run, and holds their settings.
class SrpFeaturesProfile : public SettingsAsset {
  TAVRINE_OBJECT(SrpFeaturesProfile, SettingsAsset)

 public:
  SRPQualityLevel qualityLevel = SRPQualityLevel::Perfect;
  std::vector<Owned<SrpFeaturesComponent>> components;
  bool isDirty = true;

  /// Whether the first component that names the feature's class is active. The answer is kept until the profile's
  /// fields are read again.
  bool IsQualityEnable(std::string_view typeFeatureFullName);
  /// These two look for exactly that class.
  bool Has(const TypeInfo& type) const { return Find(type) != nullptr; }
  template <class T>
  Ref<T> GetCom() const {
    return static_cast<T*>(Find(T::StaticType()));
  }

  void OnFieldsRead() override;

 private:
  SrpFeaturesComponent* Find(const TypeInfo& type) const;

  StringMap<bool> qualityEnableDic_;
};

}  // namespace tavrine
