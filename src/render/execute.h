#pragma once

#include "render/plug_in.h"
#include "render/render_enums.h"

namespace tavrine {

class PipelineContext;

/// The steps of a rendered frame. The three camera steps repeat for each camera.
enum class ProcessStep {
  MonitorRenderBegin,
  CameraRenderBegin,
  CamerRender,
  CamerRenderEnd,
  MonitorRenderEnd,
  PipelineDispose,
};

/// A pass of the pipeline, or a listener to it.
class IExecute : public PlugIn {
 public:
  virtual void Execute(ProcessStep processStep, PipelineContext& context) = 0;
  /// What it needs of the context's camera, asked for each camera before the frame draws.
  virtual AttributeFlag GetAttributeFlag(PipelineContext&) { return AttributeFlag::None; }
};

}  // namespace tavrine
