/*
 * Binds the fields of the pipeline's resource set and of the lens flare asset to their declared
 * names. The resource set sorts its materials and shaders into five plain structs, each with its
 * own Declare, and the asset's definition then binds those structs as fields. LensFlareAsset is
 * defined here as well and follows the same pattern, with its sprites held in a list.
 */
#include "render/settings/pipeline_resources.h"

#include "engine/gfx/shading/compute.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"
#include "render/settings/lens_flare_asset.h"

namespace tavrine {

// The base holds no data, so there is nothing to bind. Its GetRenderingLayerMaskNames leaves the
// caller's array as it was passed in.
TAVRINE_DEFINE(BasePipelineResources, "SrpEngine.BasePipelineResources") {}

// pbrLit and phongLit are materials here, while BuiltinShaders has shaders of the same names. The
// two sets are separate references, and changing one does not touch the other.
void PipelineResources::DefaultMaterials::Declare(Declaration<DefaultMaterials>& type) {
  type.Field("pbrLit", &DefaultMaterials::pbrLit)
      .Field("phongLit", &DefaultMaterials::phongLit)
      .Field("particle", &DefaultMaterials::particle)
      .Field("terrainPbrLit", &DefaultMaterials::terrainPbrLit)
      .Field("uiDefault", &DefaultMaterials::uiDefault);
}

// `bloom` here is a material, independent of the shader called `bloom` in PostShaders.
void PipelineResources::FeatureMaterials::Declare(Declaration<FeatureMaterials>& type) {
  type.Field("blur", &FeatureMaterials::blur)
      .Field("lensFlare", &FeatureMaterials::lensFlare)
      .Field("ssao", &FeatureMaterials::ssao)
      .Field("bloom", &FeatureMaterials::bloom);
}

void PipelineResources::PostShaders::Declare(Declaration<PostShaders>& type) {
  type.Field("bloom", &PostShaders::bloom)
      .Field("depthOfField", &PostShaders::depthOfField)
      .Field("colorLut", &PostShaders::colorLut)
      .Field("uber", &PostShaders::uber)
      .Field("ambientOcclusion", &PostShaders::ambientOcclusion)
      .Field("motionBlur", &PostShaders::motionBlur);
}

// copyDepthCS is a ComputeShader and the other entries are Shaders, so it cannot stand in for
// copyDepth or the reverse.
void PipelineResources::BuiltinShaders::Declare(Declaration<BuiltinShaders>& type) {
  type.Field("pbrLit", &BuiltinShaders::pbrLit)
      .Field("phongLit", &BuiltinShaders::phongLit)
      .Field("blit", &BuiltinShaders::blit)
      .Field("blendBlit", &BuiltinShaders::blendBlit)
      .Field("finalBlit", &BuiltinShaders::finalBlit)
      .Field("copyDepth", &BuiltinShaders::copyDepth)
      .Field("copyDepthCS", &BuiltinShaders::copyDepthCS);
}

void PipelineResources::TerrainShaders::Declare(Declaration<TerrainShaders>& type) {
  type.Field("grass", &TerrainShaders::grass);
}

// The group structs are held by value, so each PipelineResources has its own set of references,
// empty until they are filled.
TAVRINE_DEFINE(PipelineResources, "SrpEngine.PipelineResources") {
  type.Field("defaultMaterials", &Self::defaultMaterials)
      .Field("featureMaterials", &Self::featureMaterials)
      .Field("postShaders", &Self::postShaders)
      .Field("builtinShaders", &Self::builtinShaders)
      .Field("terrainShaders", &Self::terrainShaders)
      .Field("renderingLayerMaskNames", &Self::renderingLayerMaskNames);
}

// scale and offset both start at 0, so a newly added sprite has no size factor until one is given.
void LensFlareAsset::SpriteData::Declare(Declaration<SpriteData>& type) {
  type.Field("useLightColor", &SpriteData::useLightColor)
      .Field("useRotation", &SpriteData::useRotation)
      .Field("index", &SpriteData::index)
      .Field("block", &SpriteData::block)
      .Field("scale", &SpriteData::scale)
      .Field("offset", &SpriteData::offset)
      .Field("color", &SpriteData::color);
}

// The enumerators of FlareTexModel carry no explicit values: _1x1 is 0 and _1L2M8S is 5. Inserting
// one in the middle renumbers those after it.
TAVRINE_DEFINE(LensFlareAsset, "SrpEngine.LensFlareAsset") {
  type.Field("flareSprite", &Self::flareSprite)
      .Field("fadeWithScale", &Self::fadeWithScale)
      .Field("fadeWithAlpha", &Self::fadeWithAlpha)
      .Field("spriteBlocks", &Self::spriteBlocks)
      .Field("flareTexModel", &Self::flareTexModel);
}

}  // namespace tavrine
