#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/assets/asset.h"

namespace tavrine {

class ComputeShader;
class Material;
class Shader;

/// A set of resources for the pipeline asset to answer the engine with. By itself it has none.
class BasePipelineResources : public SettingsAsset {
  TAVRINE_OBJECT(BasePipelineResources, SettingsAsset)

 public:
  using LayerNames = std::array<std::string, 32>;

  virtual Ref<Material> DefaultMaterial() const { return {}; }
  virtual Ref<Material> DefaultParticleMaterial() const { return {}; }
  virtual Ref<Material> DefaultTerrainMaterial() const { return {}; }
  virtual Ref<Material> DefaultUIMaterial() const { return {}; }
  virtual Ref<Shader> DefaultShader() const { return {}; }
  virtual Ref<Shader> TerrainDetailGrassShader() const { return {}; }
  /// Writes the names of the rendering-layer bits that it knows.
  virtual void GetRenderingLayerMaskNames(LayerNames&) const {}
};

/// The shaders and materials that the pipeline's own passes and features draw with.
class PipelineResources : public BasePipelineResources {
  TAVRINE_OBJECT(PipelineResources, BasePipelineResources)

 public:
  struct DefaultMaterials {
    Ref<Material> pbrLit, phongLit, particle, terrainPbrLit, uiDefault;

    static void Declare(Declaration<DefaultMaterials>& type);
  };

  struct FeatureMaterials {
    Ref<Material> blur, lensFlare, ssao, bloom;

    static void Declare(Declaration<FeatureMaterials>& type);
  };

  struct PostShaders {
    Ref<Shader> bloom, depthOfField, colorLut, uber, ambientOcclusion, motionBlur;

    static void Declare(Declaration<PostShaders>& type);
  };

  struct BuiltinShaders {
    Ref<Shader> pbrLit, phongLit, blit, blendBlit, finalBlit, copyDepth;
    Ref<ComputeShader> copyDepthCS;

    static void Declare(Declaration<BuiltinShaders>& type);
  };

  struct TerrainShaders {
    Ref<Shader> grass;

    static void Declare(Declaration<TerrainShaders>& type);
  };

  DefaultMaterials defaultMaterials;
  FeatureMaterials featureMaterials;
  PostShaders postShaders;
  BuiltinShaders builtinShaders;
  TerrainShaders terrainShaders;
  std::vector<std::string> renderingLayerMaskNames;
};

}  // namespace tavrine
