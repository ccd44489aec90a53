#pragma once

#include "engine/gfx/shading/material.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "render/feature.h"
#include "render/pipeline/render_buffer_action.h"
#include "render/settings/features_settings.h"

namespace tavrine {

/// Redraws the main camera's whole image through one material, pass 0, and goes on with the result. The members of
/// the family differ in the label of their buffer, the clear of the new image and what they need of the camera.
class FullScreenPass : public IFeature {
 public:
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;

  Ref<Material> m_material;

 protected:
  FullScreenPass(Ref<Material> material, std::string_view label, const RenderBufferAction& colorAction)
      : m_material(std::move(material)), label_(label), colorAction_(colorAction) {}

 private:
  std::string_view label_;
  const RenderBufferAction& colorAction_;
};

/// A height fog over the whole image; the scene has one before and one after its transparent objects.
class HightFog final : public FullScreenPass {
 public:
  explicit HightFog(Ref<Material> material)
      : FullScreenPass(std::move(material), "Hight Fog", RenderBufferAction::ColorOnlyStore) {}
  std::string_view GetFeatureFullName() const override { return "SrpEngine.HightFog"; }
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::DepthMap | AttributeFlag::IncludeTransparentDepthMap;
  }
};

/// The underwater tint of a scene that lies under water.
class UnderWater final : public FullScreenPass {
 public:
  explicit UnderWater(Ref<Material> material)
      : FullScreenPass(std::move(material), "Under Water", RenderBufferAction::ColorOnlyStoreClearAll) {}
  std::string_view GetFeatureFullName() const override { return "SrpEngine.UnderWater"; }
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::DepthMap; }
};

/// Makes the scene's two height fogs and registers them under the name "HightFog".
class HightFogStartup : public Behaviour {
  TAVRINE_OBJECT(HightFogStartup, Behaviour)

 public:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

  std::shared_ptr<HightFog> hightFog1, hightFog2;
  Ref<Material> material1, material2;
};

class QVBubbleBehaviour;

/// Tints the main camera's image under water, and lets bubbles rise around its own position while `spawnBubbles`.
class UnderWaterStartup : public Behaviour {
  TAVRINE_OBJECT(UnderWaterStartup, Behaviour)

 public:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  std::shared_ptr<UnderWater> underWater;
  Ref<Material> material;
  int maximumBubbleCount = 10;
  bool spawnBubbles = false;
  Ref<QVBubbleBehaviour> bubbleBehaviour;
  /// Lies in the scene, and is cloned for each bubble.
  Ref<SceneObject> bubble;
  float t2 = 0, bubbleSpawnTimer = 0;
  /// How many bubbles come with the wide spread.
  int maxBubbleCount = 0, bubbleCount = 0;
  Ref<SceneObject> bubbleContainer;
  float waterLevel = 0;

 private:
  void SpawnBubble();
};

class SrpUnderWaterSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SrpUnderWaterSetting, SrpFeaturesComponent)
};

/// The underwater pass of a body of water: it runs while the main camera is below this object's height and above the
/// collider's surface as seen from straight above.
class SrpUnderWaterFeature : public Behaviour, public IFeature, public IFeatureTrigger {
  TAVRINE_OBJECT(SrpUnderWaterFeature, Behaviour)

 public:
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::DepthMap | AttributeFlag::SingleInPassEvent;
  }
  bool OnCheckTrigger(PipelineContext& context) override;

  Ref<Material> material;
  Ref<Collider> triggerCollider;
  const PropertyId waterID = "_UnderWaterHeight";

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void WriteHeight();
};

}  // namespace tavrine
