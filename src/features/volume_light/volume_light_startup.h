#pragma once

#include <memory>

#include "engine/scene/component.h"
#include "render/feature.h"
#include "render/render_enums.h"

namespace tavrine {

class QVSunObject;
class QVVolumLightObject;

/// Draws the sun's sphere with its material, lit by the sun's light and tinted.
class Sun final : public IFeature {
 public:
  explicit Sun(Ref<QVSunObject> sunObject) : sunObject(std::move(sunObject)) {}

  std::string_view GetFeatureFullName() const override { return "SrpEngine.Sun"; }
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::DepthMap; }

  Ref<QVSunObject> sunObject;
};

/// Light shafts and fog, drawn at a reduced size and laid over the camera's image: blurred first at the high level,
/// blended straight over it at the middle one.
class VolumLight final : public IFeature {
 public:
  explicit VolumLight(Ref<QVVolumLightObject> volumLightObject) : volumLightObject(std::move(volumLightObject)) {}

  /// The size of the work textures: that of the "VolumeLight" record of the game's feature settings. With settings of
  /// another kind the record's default, half the camera's size, is used.
  static RtDimensionSize FindRtSize(const PipelineContext& context);

  std::string_view GetFeatureFullName() const override { return "SrpEngine.VolumLight"; }
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::DepthMap; }

  Ref<QVVolumLightObject> volumLightObject;
};

/// Publishes the scene's sun and registers the sun disc and the volume light for the main camera, under the feature
/// name "VolumeLight".
class VolumeLightStartup : public Behaviour {
  TAVRINE_OBJECT(VolumeLightStartup, Behaviour)

 public:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

  std::shared_ptr<Sun> sun;
  Ref<QVSunObject> sunObject;
  std::shared_ptr<VolumLight> volumLight;
  Ref<QVVolumLightObject> volumLightObject;
};

}  // namespace tavrine
