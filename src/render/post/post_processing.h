#pragma once

#include "render/features.h"

namespace tavrine {

/// The last pass of a camera. It runs the features of the two post-processing events.
class PostProcessing final : public IExecute {
 public:
  void Execute(ProcessStep processStep, PipelineContext& context) override {
    if (processStep != ProcessStep::CamerRender) return;
    Features::Instance().Execute(IFeature::PassEvent::BeforeRenderingPostProcessing, context);
    Features::Instance().Execute(IFeature::PassEvent::AfterRenderingPostProcessing, context);
  }
};

}  // namespace tavrine
