#pragma once

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "render/feature.h"
#include "render/settings/features_settings.h"

namespace tavrine {

class RenderTexture;

/// Switches ToolParamsSetting in a feature profile.
class SrpToolParamsSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SrpToolParamsSetting, SrpFeaturesComponent)
};

/// Copies the main camera's image, at its pass event, into a small texture that outside tools read. The image goes on
/// unchanged.
class ToolParamsSetting : public Behaviour, public IFeature, public IFeatureTrigger {
  TAVRINE_OBJECT(ToolParamsSetting, Behaviour)

 public:
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::Intermediate; }
  bool OnCheckTrigger(PipelineContext&) override { return true; }

  PassEvent passEvent = PassEvent::AfterRenderingTransparents;
  /// Kept for content; nothing reads them.
  bool SetTime = false;
  Vector4 _Time;
  Vector2Int frameSize{128, 128};
  /// The last capture.
  Ref<RenderTexture> frameTexture;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ReleaseRT();
};

}  // namespace tavrine
