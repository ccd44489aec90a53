#pragma once

#include "render/scriptable_render.h"
#include "render/utility/lasting_results.h"

namespace tavrine {

/// Screen-space ambient occlusion. Scene shaders read "_ScreenSpaceOcclusionTexture" under "_SCREEN_SPACE_OCCLUSION".
/// It is made after the opaque geometry has been drawn, so that geometry is shaded with the last frame's.
class SSAO : public BaseScriptableRender {
  TAVRINE_OBJECT(SSAO, BaseScriptableRender)

 public:
  void Execute(PassEvent event, PipelineContext& context) override;
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return useSSAO ? AttributeFlag::ExpensivePreDepthMap : AttributeFlag::None;
  }

  bool useSSAO = false;
  float intensity = 0, samleRadius = 0;
  int sampleCount = 0;
  RtDimensionSize rtSize = RtDimensionSize::Full;
  /// What fully occluded places fade to.
  Color color;

 protected:
  void OnDestroy() override;

 private:
  void Close();

  HeldTexture occlusion_{"_ScreenSpaceOcclusionTexture"};
};

}  // namespace tavrine
