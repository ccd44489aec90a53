#pragma once

#include <string_view>

#include "render/execute.h"
#include "render/render_enums.h"

namespace tavrine {

/// A plug-in that adds drawing to a camera's frame. See Features.
class IFeature : public IExecute {
 public:
  /// The points of a camera's drawing at which features run.
  enum class PassEvent {
    BeforeEarlyDrawPass,
    AfterRenderingOpaques,
    BeforeRenderingTransparents,
    AfterRenderingTransparents,
    BeforeRenderingPostProcessing,
    AfterRenderingPostProcessing,
  };

  /// The name by which a feature profile refers to the class: by default, the full type name of an engine object.
  virtual std::string_view GetFeatureFullName() const {
    const auto* object = dynamic_cast<const Object*>(this);
    return object ? object->GetType().name : std::string_view();
  }
  virtual void Execute(PassEvent passEvent, PipelineContext& context) = 0;
  void Execute(ProcessStep, PipelineContext&) override {}
};

/// A run condition of one feature registration. It is asked anew at every check.
class IFeatureTrigger : public PlugIn {
 public:
  virtual bool OnCheckTrigger(PipelineContext& context) = 0;
};

/// Draws in place of the engine's skybox.
class ISkybox : public PlugIn {
 public:
  virtual bool Draw(PipelineContext& context) = 0;
};

}  // namespace tavrine
