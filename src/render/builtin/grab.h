#pragma once

#include "engine/scene/component.h"
#include "render/feature.h"
#include "render/settings/features_settings.h"
#include "render/utility/lasting_results.h"

namespace tavrine {

class AreaGradientBlendSetting;

/// Copies the camera's image into "_GrabTexture", which lasts until the camera ends, or into its owner's texture. The
/// owner registers it.
class Grab : public IFeature {
 public:
  /// None returns to "_GrabTexture".
  void SetOverrideDestRt(const TargetId& destination) { overrideDestRt_ = destination; }

  std::string_view GetFeatureFullName() const override { return "SrpEngine.Grab"; }
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;

  // Of "_GrabTexture".
  RtDimensionSize rtDimensionSize = RtDimensionSize::Full;
  TargetFormat colorRtForamt = TargetFormat::RGBA32;

 private:
  TargetId overrideDestRt_;
};

class SRPAreaGradientRTSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SRPAreaGradientRTSetting, SrpFeaturesComponent)
};

class SRPAreaGradientBlendSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SRPAreaGradientBlendSetting, SrpFeaturesComponent)
};

/// Half of a transition from the main camera's picture to the UI-scene camera's: it copies the former into
/// "_BlendAreaRT" and keeps the progress, which starts again whenever it is enabled. It needs an
/// AreaGradientBlendSetting on its object.
class AreaGradientRTSetting : public Behaviour, public IFeature, public IFeatureTrigger {
  TAVRINE_OBJECT(AreaGradientRTSetting, Behaviour)

 public:
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::Intermediate | AttributeFlag::SingleInPassEvent;
  }
  bool OnCheckTrigger(PipelineContext&) override;

  Ref<Material> material;
  /// From 0 to 1 over `playTime` seconds; with `disableAuto`, whatever was written to it, up to 1.
  float prog = 0;
  bool disableAuto = false;
  float playTime = 3;
  /// Whether it had its partner when last asked to run.
  bool featureEnable = false;

 protected:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  Ref<AreaGradientBlendSetting> areaGradientBlendSetting_;
  HeldTexture rt_{"_BlendAreaRT"};
  float passTime_ = 0;
};

/// The other half: redraws the UI-scene camera's picture through the material, with the progress as "_AreaBlendProg".
class AreaGradientBlendSetting : public Behaviour, public IFeature, public IFeatureTrigger {
  TAVRINE_OBJECT(AreaGradientBlendSetting, Behaviour)

 public:
  void SetBlend(Ref<Material> blendMaterial, float progress);

  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::Intermediate | AttributeFlag::SingleInPassEvent;
  }
  bool OnCheckTrigger(PipelineContext&) override;

  Ref<Material> material;
  float prog = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<AreaGradientRTSetting> areaGradientRTSetting_;
};

}  // namespace tavrine
