#pragma once

#include "render/settings/features_settings.h"
#include "render/settings/pipeline_resources.h"

namespace tavrine {

/// The names under which the game's features ask the pipeline whether they may run.
struct FeaturesName {
  static constexpr std::string_view HightFog = "HightFog", SceneShadowProjector = "SceneShadowProjector",
                                    LensFare = "LensFare", WaterReflection = "WaterReflection",
                                    UIReflection = "UIReflection", VolumeLight = "VolumeLight",
                                    SceneDistort = "SceneDistort", UIGrab = "UIGrab", UIBlur = "UIBlur";
};

/// A named setting that is only switched on or off.
struct PlainFeatureSetting : BaseFeatureSetting {
  static void Declare(Declaration<PlainFeatureSetting>& type);
};

/// A named setting with the size of its work textures.
struct SizedFeatureSetting : BaseFeatureSetting {
  RtDimensionSize rtSize = RtDimensionSize::Percent50;

  static void Declare(Declaration<SizedFeatureSetting>& type);
};

using HightFogSetting = PlainFeatureSetting;
using LensFare = PlainFeatureSetting;
using UIGrabSetting = PlainFeatureSetting;
using UIBlurSetting = PlainFeatureSetting;
using SceneShadowProjectorSetting = SizedFeatureSetting;
/// Only this size is read: that of the volumetric light's work textures.
using VolumeLightSetting = SizedFeatureSetting;
using SceneDistortSetting = SizedFeatureSetting;
using WaterReflectionSetting = FeaturesSettings::ReflectionSetting;
using UIReflectionSetting = FeaturesSettings::ReflectionSetting;

/// The game's feature settings: one record for each of the names above. Its two reflection records hide the base's
/// of the same name, which keep their own values for those who read them there.
class QVFeaturesSettings : public FeaturesSettings {
  TAVRINE_OBJECT(QVFeaturesSettings, FeaturesSettings)

 public:
  QVFeaturesSettings() { AddGameSettings(); }

  HightFogSetting hightFog;
  SceneShadowProjectorSetting sceneShadowProjector;
  LensFare lensFare;
  WaterReflectionSetting waterReflection;
  UIReflectionSetting uiReflection;
  VolumeLightSetting volumeLight;
  SceneDistortSetting sceneDistortSetting;
  UIGrabSetting uiGrabSetting;
  UIBlurSetting uiBlurSetting;

  void OnFieldsRead() override {
    FeaturesSettings::OnFieldsRead();
    AddGameSettings();
  }

 private:
  /// In the order of the names; these replace the base's records of the same names.
  void AddGameSettings();
};

/// Names the rendering-layer bits from 15 on; those below are the built-in resources'.
class QVPipelineResources : public BasePipelineResources {
  TAVRINE_OBJECT(QVPipelineResources, BasePipelineResources)

 public:
  static constexpr size_t kFirstOwnBit = 15;

  void GetRenderingLayerMaskNames(LayerNames& names) const override;

  std::vector<std::string> renderingLayerMaskNames;
};

/// The lowest quality level at which each named feature is meant to run. Nothing asks it yet.
class FeaturesQuality : public SettingsAsset {
  TAVRINE_OBJECT(FeaturesQuality, SettingsAsset)

 public:
  struct FeaturesQualityItem {
    std::string name;
    SRPQualityLevel limitLevel = SRPQualityLevel::Perfect;

    static void Declare(Declaration<FeaturesQualityItem>& type);
  };

  /// Makes this the asset that GetLevel reads; the first item of a name wins.
  void Active();
  /// Low for a name that the active asset lacks, or without an active asset.
  static SRPQualityLevel GetLevel(std::string_view name);

  std::vector<FeaturesQualityItem> list;

 private:
  StringMap<FeaturesQualityItem> featuresDic_;
  /// Forgets an asset that is unloaded.
  static Ref<FeaturesQuality> impl_;
};

}  // namespace tavrine
