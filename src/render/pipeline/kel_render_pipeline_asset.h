#pragma once

#include "engine/gfx/drawing/render_pipeline.h"
#include "render/settings/pipeline_resources.h"
#include "render/settings/pipeline_settings.h"
#include "render/settings/post_processing_setting.h"

namespace tavrine {

class BaseScriptableRender;
class ClusterSetting;
class CullingSetting;
class FeaturesSettings;
class LodSetting;
class ModulesSetting;
class PipelineContext;
class SrpFeaturesProfile;
class TerrainSetting;

/// The settings assets that the pipeline asset refers to and that the context takes over, as they are, each frame.
struct PipelineSettingAssets {
  Ref<FeaturesSettings> featuresSetting;
  Ref<TerrainSetting> terrainSetting;
  Ref<ClusterSetting> clusterSetting;
  Ref<CullingSetting> cullingSetting;
  Ref<ModulesSetting> modulesSetting;
  Ref<LodSetting> lodSetting;
};

/// Every setting of the forward pipeline. A change shows in the next frame, except that of the texture limit, which
/// waits for the next pipeline. Nothing is drawn without `builtinResources` and `optimizeSetting`.
class KelRenderPipelineAsset : public RenderPipelineAsset, public PipelineSettingAssets {
  TAVRINE_OBJECT(KelRenderPipelineAsset, RenderPipelineAsset)

 public:
  /// How the camera's depth texture is made: as its features ask, by drawing depth first, or by copying it afterwards.
  enum class DepthMapOption { Auto, PerDraw, DelayBlit };

  KelRenderPipelineAsset();
  ~KelRenderPipelineAsset() override;

  /// None unless the active pipeline asset is of this kind.
  static Ref<KelRenderPipelineAsset> GetActive();
  /// Lets the engine layer dispose an active pipeline of this kind and put back an asset of this kind.
  static void ConnectEngine();
  static void DisconnectEngine();

  std::unique_ptr<RenderPipeline> CreatePipeline() override;
  /// Has the configured features registered anew and the modules' settings read again.
  void MarkDirty();
  void OnFieldsRead() override { MarkDirty(); }

  /// Gives the context this frame's settings.
  void GetSetting(PipelineContext& context);
  void TryAddConfigureFeatures();
  void RemoveConfigureFeatures();

  // The user resources' answer, or else the built-in resources'.
  Ref<Material> DefaultMaterial() const { return Ask(&BasePipelineResources::DefaultMaterial); }
  Ref<Material> DefaultParticleMaterial() const { return Ask(&BasePipelineResources::DefaultParticleMaterial); }
  Ref<Material> DefaultTerrainMaterial() const { return Ask(&BasePipelineResources::DefaultTerrainMaterial); }
  Ref<Material> DefaultUIMaterial() const { return Ask(&BasePipelineResources::DefaultUIMaterial); }
  Ref<Shader> DefaultShader() const { return Ask(&BasePipelineResources::DefaultShader); }
  Ref<Shader> TerrainDetailGrassShader() const { return Ask(&BasePipelineResources::TerrainDetailGrassShader); }
  /// One table for all assets, which each call writes over.
  const BasePipelineResources::LayerNames& GetRenderingLayerMaskNames() const;

  Ref<PipelineResources> builtinResources;
  Ref<BasePipelineResources> userResources;
  Ref<SrpFeaturesProfile> srpFeaturesSetting;
  Ref<PipelineOptimizeSetting> optimizeSetting;
  GPUDrivenFlag gpuDrivenFlag = GPUDrivenFlag::None;
  /// Kept for content: the engine always sorts draws by material and has no batcher to switch.
  bool useSRPBatch = true;
  DepthMapOption depthmap = DepthMapOption::Auto;
  PipelineShadowSetting shadow;
  PipelinePostProcessingSetting postProcessing;
  PipelineQualitySetting quality;
  PipelineAnalyzeSetting analyzeSetting;
  std::vector<Owned<BaseScriptableRender>> renderFeatures;
  /// Lets effects that have a refresh rate of their own skip frames.
  bool enableLimitFrameRate = true;
  /// The seconds that such an effect is credited while it is off, so that it draws at once when it comes on.
  float resetFrameTime = 0.1f;

 private:
  template <class T>
  Ref<T> Ask(Ref<T> (BasePipelineResources::*get)() const) const {
    if (Ref<T> answer = userResources ? (*userResources.*get)() : nullptr) return answer;
    return builtinResources ? (*builtinResources.*get)() : nullptr;
  }

  std::vector<Ref<BaseScriptableRender>> lastRenderFeautes_;
  bool isDirty_ = true;
};

}  // namespace tavrine
