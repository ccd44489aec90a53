/*
 * Describes the fields of the cluster, level-of-detail and terrain settings, so that they can be
 * filled from asset data. Each nested record has its own Declare, and the record around it names
 * it as a single field, so a new member must be added to the Declare of the record that holds it.
 * After a read, OnFieldsRead calls MarkDirty on the asset. For clusters that call also adjusts the
 * early Z sizes, while the other assets only raise their flag.
 */
#include "render/settings/gpu_driven_settings.h"

#include "engine/gfx/shading/compute.h"
#include "engine/scene/declaration.h"

namespace tavrine {

// Serves both size culling and early Z, which hold separate values of this one type. A field added
// here appears in both.
void ClusterSetting::SizeSetting::Declare(Declaration<SizeSetting>& type) {
  type.Field("nearDistance", &SizeSetting::nearDistance)
      .Field("nearSize", &SizeSetting::nearSize)
      .Field("farDistance", &SizeSetting::farDistance)
      .Field("farSize", &SizeSetting::farSize);
}

void ClusterSetting::CullingSizeSetting::Declare(Declaration<CullingSizeSetting>& type) {
  type.Field("useSizeCulling", &CullingSizeSetting::useSizeCulling)
      .Field("sizeSetting", &CullingSizeSetting::sizeSetting);
}

// The values read into sizeSetting are not final, as MarkDirty may replace its distances and raise
// its sizes straight afterwards.
void ClusterSetting::EarlyZSetting::Declare(Declaration<EarlyZSetting>& type) {
  type.Field("useEarlyZ", &EarlyZSetting::useEarlyZ)
      .Field("includeAlphaTest", &EarlyZSetting::includeAlphaTest)
      .Field("useSizeCulling", &EarlyZSetting::useSizeCulling)
      .Field("sizeSetting", &EarlyZSetting::sizeSetting);
}

// isDirty is left out on purpose of the data: it tells that values have changed and is set by
// MarkDirty after each read.
TAVRINE_DEFINE(ClusterSetting, "SrpEngine.ClusterSetting") {
  type.Field("useCluster", &Self::useCluster)
      .Field("cullingShader", &Self::cullingShader)
      .Field("useTriangleCulling", &Self::useTriangleCulling)
      .Field("triangleCullingShader", &Self::triangleCullingShader)
      .Field("cullingSize", &Self::cullingSize)
      .Field("earlyZ", &Self::earlyZ);
}

// Takes the distances from size culling and the larger size at each end. With culling at 200/25
// and 1000/50 and early Z at 100/10 and 800/60, early Z becomes 200/25 and 1000/60. A second call
// changes nothing more. Sizes are only ever raised here: if culling's far size goes from 50 to 80
// and back, early Z stays at 80, because its former value is overwritten and not kept.
void ClusterSetting::MarkDirty() {
  // Set before the early return, so that a change is reported even when there is nothing to
  // adjust.
  isDirty = true;
  // With either switch off there is no pair to reconcile, and the early Z sizes stay as they were
  // entered.
  if (!cullingSize.useSizeCulling || !earlyZ.useSizeCulling) return;
  const SizeSetting& culling = cullingSize.sizeSetting;
  SizeSetting& early = earlyZ.sizeSetting;
  // The distances are copied and not compared, because sizes can be compared end by end only at
  // the same distances. On a straight line between the two ends, the larger end sizes then stay
  // larger all the way. The braces build a complete record before the assignment, so std::max
  // still reads the old early Z sizes.
  early = {culling.nearDistance, std::max(early.nearSize, culling.nearSize), culling.farDistance,
           std::max(early.farSize, culling.farSize)};
}

void LodSetting::LoadSetting::Declare(Declaration<LoadSetting>& type) {
  type.Field("loadMeshPerFrame", &LoadSetting::loadMeshPerFrame)
      .Field("asyncLoadThreadCount", &LoadSetting::asyncLoadThreadCount)
      .Field("cacheTime", &LoadSetting::cacheTime);
}

// Shares several field names with the GPU record below, but the values are independent, so a
// change to one does not reach the other.
void LodSetting::CpuCullingSetting::Declare(Declaration<CpuCullingSetting>& type) {
  type.Field("screenSizeMulFactor", &CpuCullingSetting::screenSizeMulFactor)
      .Field("cullMulFactor", &CpuCullingSetting::cullMulFactor)
      .Field("levelOffset", &CpuCullingSetting::levelOffset)
      .Field("jobDelayFrame", &CpuCullingSetting::jobDelayFrame)
      .Field("updateSceneObjPerFrame", &CpuCullingSetting::updateSceneObjPerFrame)
      .Field("minDistance", &CpuCullingSetting::minDistance);
}

void LodSetting::GpuCullingSetting::Declare(Declaration<GpuCullingSetting>& type) {
  type.Field("cullingShader", &GpuCullingSetting::cullingShader)
      .Field("screenSizeMulFactor", &GpuCullingSetting::screenSizeMulFactor)
      .Field("cullMulFactor", &GpuCullingSetting::cullMulFactor)
      .Field("shaderMidLodDistance", &GpuCullingSetting::shaderMidLodDistance)
      .Field("shaderMidLodScreenSizeMulFactor", &GpuCullingSetting::shaderMidLodScreenSizeMulFactor)
      .Field("shadowCasterScreenSizeMulFactor", &GpuCullingSetting::shadowCasterScreenSizeMulFactor)
      .Field("budgetPerFrame", &GpuCullingSetting::budgetPerFrame)
      .Field("minDistance", &GpuCullingSetting::minDistance);
}

void LodSetting::LodAnalyze::Declare(Declaration<LodAnalyze>& type) { type.Field("off", &LodAnalyze::off); }

// No value depends on another here, so reading the fields only raises isDirty.
TAVRINE_DEFINE(LodSetting, "SrpEngine.LodSetting") {
  type.Field("loadSetting", &Self::loadSetting)
      .Field("cpuCullingSetting", &Self::cpuCullingSetting)
      .Field("gpuCullingSetting", &Self::gpuCullingSetting)
      .Field("analyze", &Self::analyze)
      .Field("useGPUDriven", &Self::useGPUDriven);
}

void PatchSetting::PatchMeshLod::Declare(Declaration<PatchMeshLod>& type) {
  type.Field("level", &PatchMeshLod::level)
      .Field("cameraDistance", &PatchMeshLod::cameraDistance)
      .Field("height", &PatchMeshLod::height);
}

void PatchSetting::PatchAnalyze::Declare(Declaration<PatchAnalyze>& type) {
  type.Field("off", &PatchAnalyze::off).Field("useBakeInfoInEdit", &PatchAnalyze::useBakeInfoInEdit);
}

// PatchSetting is a plain record without OnFieldsRead. The TerrainSetting that holds it raises the
// flag for it.
void PatchSetting::Declare(Declaration<PatchSetting>& type) {
  type.Field("shader", &PatchSetting::shader)
      .Field("cullingShader", &PatchSetting::cullingShader)
      .Field("useMeshLod", &PatchSetting::useMeshLod)
      .Field("patchMeshLods", &PatchSetting::patchMeshLods)
      .Field("useShaderLod", &PatchSetting::useShaderLod)
      .Field("useBakeInfoInMobile", &PatchSetting::useBakeInfoInMobile)
      .Field("analyze", &PatchSetting::analyze)
      .Field("useGPUDriven", &PatchSetting::useGPUDriven)
      .Field("usePreZPass", &PatchSetting::usePreZPass);
}

// Used by both the GPU and the CPU settings, so a field added here appears in both. distance and
// density are each one field that holds a pair of values.
void DetailSetting::DetailDensityCulling::Declare(Declaration<DetailDensityCulling>& type) {
  type.Field("useDensityCulling", &DetailDensityCulling::useDensityCulling)
      .Field("distance", &DetailDensityCulling::distance)
      .Field("density", &DetailDensityCulling::density)
      .Field("mulDensity", &DetailDensityCulling::mulDensity)
      .Field("tileSize", &DetailDensityCulling::tileSize);
}

void DetailSetting::SizeCulling::Declare(Declaration<SizeCulling>& type) {
  type.Field("useSizeCulling", &SizeCulling::useSizeCulling)
      .Field("cullingNear", &SizeCulling::cullingNear)
      .Field("screenSizeCulling", &SizeCulling::screenSizeCulling);
}

void DetailSetting::MeshLod::Declare(Declaration<MeshLod>& type) {
  type.Field("useMeshLod", &MeshLod::useMeshLod).Field("cameraDistance", &MeshLod::cameraDistance);
}

void DetailSetting::ShaderLod::Declare(Declaration<ShaderLod>& type) {
  type.Field("useShaderLod", &ShaderLod::useShaderLod).Field("cameraDistance", &ShaderLod::cameraDistance);
}

// Has the shape of MeshLod and ShaderLod but another name for its switch, so the three cannot
// share one Declare.
void DetailSetting::DetailLod::Declare(Declaration<DetailLod>& type) {
  type.Field("useLod", &DetailLod::useLod).Field("cameraDistance", &DetailLod::cameraDistance);
}

void DetailSetting::GpuSetting::Declare(Declaration<GpuSetting>& type) {
  type.Field("cullingShader", &GpuSetting::cullingShader)
      .Field("maxCount", &GpuSetting::maxCount)
      .Field("densityCulling", &GpuSetting::densityCulling)
      .Field("sizeCulling", &GpuSetting::sizeCulling)
      .Field("detailLod", &GpuSetting::detailLod);
}

// Has separate switches for mesh and shader levels, where the GPU record has the single detailLod.
void DetailSetting::CpuSetting::Declare(Declaration<CpuSetting>& type) {
  type.Field("densityCulling", &CpuSetting::densityCulling)
      .Field("sizeCulling", &CpuSetting::sizeCulling)
      .Field("meshLod", &CpuSetting::meshLod)
      .Field("shaderLod", &CpuSetting::shaderLod)
      .Field("maxStrideCost", &CpuSetting::maxStrideCost)
      .Field("isSync", &CpuSetting::isSync);
}

void DetailSetting::DetailAnalyze::Declare(Declaration<DetailAnalyze>& type) { type.Field("off", &DetailAnalyze::off); }

// Each key repeats its member's spelling, instaningThresoldCount included. Data stored under a key
// is found only while the key stays the same, so renaming the member should leave the string
// alone.
void DetailSetting::Declare(Declaration<DetailSetting>& type) {
  type.Field("gpuSetting", &DetailSetting::gpuSetting)
      .Field("cpuSetting", &DetailSetting::cpuSetting)
      .Field("analyze", &DetailSetting::analyze)
      .Field("useGPUDriven", &DetailSetting::useGPUDriven)
      .Field("gpuDrivenThresholdCount", &DetailSetting::gpuDrivenThresholdCount)
      .Field("instaningThresoldCount", &DetailSetting::instaningThresoldCount)
      .Field("usePreZPass", &DetailSetting::usePreZPass);
}

// Both halves are plain records inside one asset, so they are read together and one OnFieldsRead
// follows for the two.
TAVRINE_DEFINE(TerrainSetting, "SrpEngine.TerrainSetting") {
  type.Field("patch", &Self::patch).Field("detail", &Self::detail);
}

}  // namespace tavrine
