#pragma once

#include "render/feature.h"
#include "render/post/post_components.h"
#include "render/settings/features_settings.h"
#include "render/utility/lasting_results.h"

namespace tavrine {

class SRPSceneDistortSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SRPSceneDistortSetting, SrpFeaturesComponent)

 public:
  RtDimensionSizeParameter rtSize{nullptr, RtDimensionSize::Percent30};
};

class SRPUIMaskSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SRPUIMaskSetting, SrpFeaturesComponent)

 public:
  RtDimensionSizeParameter rtSize{nullptr, RtDimensionSize::Full};
};

/// Draws the "BaseOnly" passes of the transparent renderers marked Distort into "_SceneDistortionTex", and has the uber
/// pass bend the picture there.
class DistortMask final : public IFeature {
 public:
  /// The material's "_Width", if it has one, says how far the picture bends.
  void SetRT(const Ref<Material>& material, RtDimensionSize rtDimensionSize);
  void ClearAll();

  std::string_view GetFeatureFullName() const override { return "SrpEngine.DistortMask"; }
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::Intermediate | AttributeFlag::SingleInPassEvent;
  }
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  void Execute(ProcessStep processStep, PipelineContext& context) override;

 private:
  HeldTexture distortMaskRT_{"_SceneDistortionTex"};
  RefreshTimer timer_;
  RtDimensionSize rtDimensionSize_ = RtDimensionSize::Full;
  float width_ = 0.3f;
};

/// Runs a DistortMask on the main camera, if the profile has an SRPSceneDistortSetting when this is enabled.
class DistortSetting : public Behaviour {
  TAVRINE_OBJECT(DistortSetting, Behaviour)

 public:
  Ref<Material> material;
  /// Stored only.
  Ref<Texture> rt;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unique_ptr<DistortMask> mask_;
};

/// Draws the "UIMask" passes of what the UI camera sees into "_UIMaskTex", if the profile has an SRPUIMaskSetting when
/// this is enabled. It does so after the UI, which therefore reads the last frame's mask.
class UIMaskSetting : public Behaviour, public IFeature {
  TAVRINE_OBJECT(UIMaskSetting, Behaviour)

 public:
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::Intermediate | AttributeFlag::SingleInPassEvent;
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  HeldTexture rt_{"_UIMaskTex"};
};

}  // namespace tavrine
