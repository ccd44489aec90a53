#pragma once

#include "engine/assets/asset.h"
#include "engine/gfx/drawing/draw_settings.h"
#include "engine/scene/layers.h"
#include "render/feature.h"
#include "render/pipeline/render_target.h"
#include "render/utility/shader_names.h"

namespace tavrine {

/// A feature that is configured as data in the pipeline asset, which registers it. The feature profile must allow its
/// class.
class BaseScriptableRender : public SettingsAsset, public IFeature {
  TAVRINE_OBJECT(BaseScriptableRender, SettingsAsset)

 public:
  void Startup();
  void Stop();

  using IFeature::Execute;
  void Execute(PassEvent, PipelineContext&) override {}
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return attributeFlag; }
  void OnFieldsRead() override { isDirty = true; }

  CameraTagFlag cameraTagFlag = CameraTagFlag::MainCamera;
  PassEvent passEvent = PassEvent::AfterRenderingOpaques;
  bool isExecuteInEditMode = false;
  AttributeFlag attributeFlag = AttributeFlag::None;
  /// Set it after changing a field. A subclass clears it when it has read its fields; until then the asset registers
  /// its features anew in every frame.
  bool isDirty = true;

 protected:
  void OnDestroy() override { Stop(); }
};

/// Runs one pass of a material over the camera's image.
class ScriptableRenderFeature : public BaseScriptableRender {
  TAVRINE_OBJECT(ScriptableRenderFeature, BaseScriptableRender)

 public:
  /// The result becomes a named texture, or replaces the image.
  enum class RenderType { GenerateRT, ProcessIRT };

  using IFeature::Execute;
  void Execute(PassEvent event, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return attributeFlag | AttributeFlag::Intermediate; }

  RenderType renderType = RenderType::GenerateRT;
  Ref<Material> material;
  std::string passName = ShaderPassName::Forward;
  std::string cmdName = "ScriptableRenderFeature";
  std::string renderTextureName = "ScriptableRenderFeatureRT";
  RtDimensionSize rtDimensionSize = RtDimensionSize::Full;
  /// Stored only: the texture has the quality setting's format.
  ColorRtForamt colorRtForamt = ColorRtForamt::RGB565;

 private:
  RenderTargetHandle rtHandle_;
  int passIndex_ = 0;
};

/// Draws some of the scene's renderers again, into the camera's image or a named texture.
class ScriptableRenderObjects : public BaseScriptableRender {
  TAVRINE_OBJECT(ScriptableRenderObjects, BaseScriptableRender)

 public:
  using IFeature::Execute;
  void Execute(PassEvent event, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return isRenderToRT ? attributeFlag | AttributeFlag::Intermediate : attributeFlag;
  }

  LayerMask layer = 1;
  RenderingLayerMask renderingLayerMask = RenderingLayerMask::Default;
  bool isDrawkybox = false;
  /// Each pass name is a tag that selects the renderers' passes, and names the pass of its override material.
  Ref<Material> overrideOpaqueMaterial, overrideTransparentMaterial;
  std::string overrideOpaquePassName = ShaderPassName::Forward, overrideTransparentPassName = ShaderPassName::Forward;
  bool isOffPerObjectData = false;
  bool isRenderToRT = false;
  std::string renderTextureName = "ScriptableRenderFeatureRT";
  RtDimensionSize rtDimensionSize = RtDimensionSize::Full;
  ColorRtForamt colorRtForamt = ColorRtForamt::RGB565;

 protected:
  virtual void DrawSkybox(PipelineContext& context);
  virtual void DrawOpaque(PipelineContext& context);
  virtual void DrawTransparent(PipelineContext& context);

 private:
  void UpdateData();
  void PushTexture(PipelineContext& context);
  void DrawQueues(PipelineContext& context, QueueRange queues, SortFlags sorting, const Ref<Material>& material,
                  int passIndex);

  std::vector<PassTag> shaderTagIdList_;
  RenderTargetHandle rtHandle_;
  int opaquePassIndex_ = 0, transparentPassIndex_ = 0;
};

}  // namespace tavrine
