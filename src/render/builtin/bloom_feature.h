#pragma once

#include "engine/scene/component.h"
#include "render/feature.h"
#include "render/post/bloom_pyramid.h"

namespace tavrine {

/// Makes the renderers marked UIBloom glow, on screens where the UI camera draws without a scene under it. Its settings
/// are the pipeline asset's `bloomFeatureSetting`.
class BloomFeature : public Behaviour, public IFeature {
  TAVRINE_OBJECT(BloomFeature, Behaviour)

 public:
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RenderEffects(PipelineContext& context, const Ref<Material>& material);
  void BloomPost(PipelineContext& context, const Ref<Material>& material);

  BloomPyramid pyramid_{"_BloomFeature"};
};

}  // namespace tavrine
