/*
 * Keeps a keyed set of instanced draws and issues them for the main and edit-mode cameras.
 * AddInstancing copies the caller's data into a pooled entry; the next Draw first uploads the
 * buffers and fills the property block of each dirty entry, then records one instanced mesh draw
 * per entry in key order. An entry that is no longer dirty goes straight to the draw, so later
 * changes to its matrices are not uploaded. Removing an entry hands it back to the pool.
 */
#include "render/instancing/gpu_instances.h"

#include "core/system_infos.h"
#include "engine/gfx/drawing/command_buffer.h"
#include "render/passes/forward_light.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

const Keyword kLightmapOn = "LIGHTMAP_ON";
const PropertyId kLightmap = "engine_Lightmap";
constexpr std::string_view kForwardPasses[] = {"Forward", "Forward_Mid", "Forward_Low"};

// Takes the first name in the list that the material has, so a material with both Forward_Mid and
// Forward_Low draws with Forward_Mid. Gives -1 if it has none of them.
int FindForwardPass(const Material& material) {
  for (std::string_view name : kForwardPasses) {
    if (const int pass = material.FindPass(name); pass >= 0) return pass;
  }
  return -1;
}

}  // namespace

const PropertyId GPUInstancing::CullModeId = "_CullMode", GPUInstancing::InstancingPerDrawId = "InstancingPerDraw";
std::vector<Vector3> GPUInstancing::postions_;

void GPUInstancing::UpdateBuffer() {
  if (!matrixBuffer) matrixBuffer = New<ConstantBuffer>();
  matrixBuffer->SetData<Matrix4>(matrices);
  // An existing scale-offset buffer is kept as it is; Clear has to destroy it before new values
  // can be uploaded.
  if (computeBuffer || lightmapScaleOffset.empty()) return;
  computeBuffer = New<ConstantBuffer>();
  computeBuffer->SetData<Vector4>(lightmapScaleOffset);
}

void GPUInstancing::UpdateMaterialProperty(std::span<const Lightmap> lightmaps) {
  // An index outside the scene's lightmaps, such as -1, or an entry without a colour texture
  // leaves the lightmap unset.
  if (lightmapIndex >= 0 && lightmapIndex < std::ssize(lightmaps) && lightmaps[lightmapIndex].color) {
    propertyBlock.SetTexture(kLightmap, lightmaps[lightmapIndex].color);
  }
  if (oddNegativeScaling) propertyBlock.SetFloat(CullModeId, 1);
  postions_.clear();
  // The fourth column of a matrix is its translation, so the probes are sampled at each copy's
  // origin.
  for (const Matrix4& matrix : matrices) postions_.emplace_back(matrix[3]);
  LightProbeUtility::SampleLightProbe(postions_, propertyBlock);
}

// Leaves the mesh, material, matrices and lightmap index alone, since AddInstancing overwrites
// them. The dirty flag has to go up here, or a reused entry would be drawn without its buffers.
void GPUInstancing::Clear() {
  isDirty = true;
  propertyBlock.Clear();
  lightmapScaleOffset.clear();
  if (computeBuffer) DestroyImmediate(std::exchange(computeBuffer, {}));
  if (matrixBuffer) DestroyImmediate(std::exchange(matrixBuffer, {}));
}

int GPUInstances::AddInstancing(Ref<Mesh> mesh, Ref<Material> material, std::span<const Matrix4> matrices,
                                bool oddNegativeScaling, int lightmapIndex,
                                std::span<const Vector4> lightmapScaleOffsets) {
  const std::shared_ptr<GPUInstancing> instancing = pool_.Get();
  instancing->mesh = std::move(mesh);
  instancing->material = std::move(material);
  instancing->matrices.assign(matrices.begin(), matrices.end());
  instancing->oddNegativeScaling = oddNegativeScaling;
  instancing->lightmapIndex = lightmapIndex;
  instancing->lightmapScaleOffset.assign(lightmapScaleOffsets.begin(), lightmapScaleOffsets.end());
  // Clear does not reset the counter, which keeps an old key from naming a newer draw.
  instancingInfoDic_[++incKey_] = instancing;
  return incKey_;
}

void GPUInstances::RemoveInstancing(int key) {
  const auto found = instancingInfoDic_.find(key);
  if (found == instancingInfoDic_.end()) return;
  pool_.Release(std::move(found->second));
  instancingInfoDic_.erase(found);
}

void GPUInstances::Clear() {
  // Each entry destroys its device buffers before the map drops its pointer.
  for (auto& [key, instancing] : instancingInfoDic_) instancing->Clear();
  instancingInfoDic_.clear();
  pool_.Clear();
}

void GPUInstances::Draw(PipelineContext& context) {
  if (!SystemInfos::IsSupportsInstancing() || instancingInfoDic_.empty()) return;
  if (!context.isMainCamera && !context.isEditModeCamera) return;
  // Has to come before the draw, which reads the buffers and property blocks made here.
  TryUpdate();
  DrawForwardPass(context);
}

void GPUInstances::TryUpdate() {
  for (auto& [key, instancing] : instancingInfoDic_) {
    // Reads the flag and lowers it in one step, so an entry is prepared once however many cameras
    // draw it.
    if (!std::exchange(instancing->isDirty, false)) continue;
    instancing->UpdateBuffer();
    // Read for each new draw, so that a later scene's draws find that scene's lightmaps.
    instancing->UpdateMaterialProperty(RenderSettings::Current().lightmaps);
  }
}

void GPUInstances::DrawForwardPass(PipelineContext& context) {
  context.Run("GPUInstances", [&](CommandBuffer& commands) {
    for (const auto& [key, instancing] : instancingInfoDic_) {
      if (!instancing->material) continue;
      const int pass = FindForwardPass(*instancing->material);
      // Set on the material itself, so it stays on after this draw.
      instancing->material->enableInstancing = true;
      commands.SetKeyword(kLightmapOn, instancing->lightmapIndex >= 0);
      // A draw without scale-offsets draws without the block.
      const Ref<ConstantBuffer>& buffer = instancing->computeBuffer;
      commands.SetGlobalConstantBuffer(GPUInstancing::InstancingPerDrawId, buffer, 0, buffer ? buffer->GetSize() : 0,
                                       true);
      // No forward pass draws them with every pass.
      commands.DrawMeshInstanced(instancing->mesh, 0, instancing->material, pass, instancing->matrixBuffer,
                                 static_cast<int>(instancing->matrices.size()), &instancing->propertyBlock);
    }
    // Keeps the last entry's lightmap state from reaching whatever is drawn next.
    commands.SetKeyword(kLightmapOn, false);
  });
}

}  // namespace tavrine
