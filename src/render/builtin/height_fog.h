#pragma once

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "render/feature.h"
#include "render/settings/features_settings.h"

namespace tavrine {

class SrpMatHeightFogSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SrpMatHeightFogSetting, SrpFeaturesComponent)
};

/// Has the scene's own shaders fog what is low and far, by holding "ENABLE_HEIGHT_FOG" on while the main camera draws.
class SrpMatHeightFog : public Behaviour, public IFeature {
  TAVRINE_OBJECT(SrpMatHeightFog, Behaviour)

 public:
  /// Call it after changing a field.
  void SetDirt() { isDirt_ = true; }
  /// Gives shaders the fields: always, or only if they are dirty.
  void SetProperties(PipelineContext& context) const;
  void UpdateProperties(PipelineContext& context);

  void Execute(PassEvent, PipelineContext&) override {}
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::SingleInPassEvent; }
  void OnFieldsRead() override { SetDirt(); }

  Color heightColor;
  float fogDensity = 1, fogRate = 0.5f;
  float heightStart = 212.5f, heightEnd = 360.9f, heightRate = 1.8f;
  float depthStart = 50, depthEnd = 473.13f, depthRate = 2.36f;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool isDirt_ = true;
};

class WaterToolSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(WaterToolSetting, SrpFeaturesComponent)
};

/// Draws nothing. Whoever registers it gets a depth texture for water shaders to read.
class WaterToolFeature : public Behaviour, public IFeature {
  TAVRINE_OBJECT(WaterToolFeature, Behaviour)

 public:
  using IFeature::Execute;
  void Execute(PassEvent, PipelineContext&) override {}
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::DepthMap | AttributeFlag::SingleInPassEvent;
  }
};

}  // namespace tavrine
