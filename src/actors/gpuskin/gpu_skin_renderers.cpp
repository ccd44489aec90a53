/*
 * Puts the state of an animation layer into the property blocks of a group of mesh renderers,
 * where the shader finds its bone textures, clip timing and matrices. PlayState is the entry: it
 * picks the bind poses, compares them and the layer's data with what was written last, and runs
 * WriteState for each renderer only on a difference. The clip's start time is written rather than
 * a current frame, so a steady state needs no further writes. Enabling takes a reference on the
 * shared bind poses if they are used, sets the mesh bounds and shows the renderers; disabling
 * gives the reference back.
 */
#include "actors/gpuskin/gpu_skin_renderers.h"

#include <glm/gtc/matrix_access.hpp>

#include "actors/gpuskin/gpu_skin_anim_data.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/renderer_visibles.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/texture.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using RenderingReason = RendererVisibles::RenderingReason;

/// Big enough for any pose of a character that stands at its object's origin.
constexpr float kBoundsSize = 5;

/// Into one renderer's property block, whole: the layer, the blend or the absence of one, and the bind poses.
void WriteState(const Ref<Renderer>& renderer, const GPUSkinMaterialData& m, const Ref<Texture>& bindPoses,
                const Matrix4& worldToLocal) {
  using Blocks = MaterialPropertyBlocks;
  using Id = GPUSkinShaderID;
  // The width travels with the texture in the same write, and is 0 when there is no texture.
  const float bindPosesWidth = bindPoses ? static_cast<float>(bindPoses->GetWidth()) : 0;
  Blocks::SetPropertyBlockTexture(renderer, Id::bindPosesTexID, bindPoses, false);
  Blocks::SetPropertyBlockTexture(renderer, Id::boneTexID, m.boneTex, false);
  // Outside a blend the progress is forced to 0, whatever blendProgress still holds: 40 bones at
  // 60 frames a second with a bind-pose texture 160 wide give (40, 0, 160, 1).
  Blocks::SetPropertyBlockVector(
      renderer, Id::skinInfo1ID,
      {static_cast<float>(m.boneCount), m.isBlend ? m.blendProgress : 0, bindPosesWidth, m.isFrameRate60 ? 1 : 0},
      false);
  Blocks::SetPropertyBlockVector(
      renderer, Id::skinInfo2ID,
      {m.setStateTime, static_cast<float>(m.frameLength), static_cast<float>(m.boneTexWidth), m.isLooping ? 1 : 0},
      false);
  // Rows of the matrix; the shader makes the fourth (0, 0, 0, 1).
  const PropertyId rows[] = {Id::worldToLocalMatrixs0ID, Id::worldToLocalMatrixs1ID, Id::worldToLocalMatrixs2ID};
  // glm stores matrices by column, so glm::row gathers each row; the translation ends up in the
  // fourth component of the three vectors.
  for (int row = 0; row < 3; ++row) {
    Blocks::SetPropertyBlockVector(renderer, rows[row], glm::row(worldToLocal, row), false);
  }
  if (m.isBlend) {
    Blocks::SetPropertyBlockVector(renderer, Id::skinInfo3ID,
                                   {m.blendSetStateTime, static_cast<float>(m.blendFrameLength),
                                    static_cast<float>(m.blendBoneTexWidth), m.blendIsLooping ? 1 : 0},
                                   false);
    Blocks::SetPropertyBlockTexture(renderer, Id::blendBoneTexID, m.blendBoneTex, false);
  } else {
    // The second texture is replaced by null so that the block does not hold on to the last
    // blend's. The third info vector is not rewritten here and keeps its old numbers.
    Blocks::SetPropertyBlockTexture(renderer, Id::blendBoneTexID, nullptr, false);
  }
}

}  // namespace

const PropertyId GPUSkinShaderID::boneTexID("_BoneTex"), GPUSkinShaderID::bindPosesTexID("_BindPosesTex"),
    GPUSkinShaderID::blendBoneTexID("_BlendBoneTex"), GPUSkinShaderID::skinInfo1ID("_SkinInfo1"),
    GPUSkinShaderID::skinInfo2ID("_SkinInfo2"), GPUSkinShaderID::skinInfo3ID("_SkinInfo3"),
    GPUSkinShaderID::worldToLocalMatrixs0ID("_WorldToLocalMatrixs0"),
    GPUSkinShaderID::worldToLocalMatrixs1ID("_WorldToLocalMatrixs1"),
    GPUSkinShaderID::worldToLocalMatrixs2ID("_WorldToLocalMatrixs2");

// Floats are compared exactly, so a blend whose progress moves each frame counts as a change each
// frame. The blend fields count even while isBlend is false.
bool GPUSkinMaterialData::operator==(const GPUSkinMaterialData& o) const {
  return isBlend == o.isBlend && boneCount == o.boneCount && blendProgress == o.blendProgress &&
         isLooping == o.isLooping && frameLength == o.frameLength && setStateTime == o.setStateTime &&
         boneTex == o.boneTex && blendIsLooping == o.blendIsLooping && blendSetStateTime == o.blendSetStateTime &&
         blendFrameLength == o.blendFrameLength && blendBoneTex == o.blendBoneTex && bindPosesTex == o.bindPosesTex;
}

// The matrices are stored beside the renderers because the two lists are paired by index. The
// bounds are not stored, as OnEnable sets them anew.
TAVRINE_DEFINE(GPUSkinRenderers, "GPUSkinRenderers") {
  type.Field("isExBindPoses", &Self::isExBindPoses).Field("meshRenderers", &Self::meshRenderers);
  type.Field("worldToLocalMatrixs", &Self::worldToLocalMatrixs);
}

// The reference taken here is returned in OnDisable under the same flag, so isExBindPoses must not
// change while the component is enabled, or the count goes out of balance.
void GPUSkinRenderers::OnEnable() {
  if (isExBindPoses) GPUSkinBindPosesEx::Instance().IncRef();
  // Half of 5 on each axis, so 2.5 around the origin.
  bounds = {Vector3(0), Vector3(kBoundsSize / 2)};
  SetSharedMeshBounds(bounds);
  SetRenderingOff(false);
}

void GPUSkinRenderers::OnDisable() {
  if (isExBindPoses) GPUSkinBindPosesEx::Instance().DecRef();
  // Forgetting the texture makes the next PlayState with a bind-pose texture write everything
  // again, even if the layer's data is the same.
  lastBindPosTex_ = nullptr;
}

void GPUSkinRenderers::SetSharedMeshBounds(const Bounds& shared) {
  if (meshRenderers.empty()) return;
  // The search runs once, and its result is kept even if it is empty; mesh filters added to the
  // children later do not get the bounds.
  if (!std::exchange(hasFoundFilters_, true)) meshFilters_ = GetComponentsInChildren<MeshFilter>(true);
  for (const Ref<MeshFilter>& filter : meshFilters_) {
    if (filter && filter->GetMesh()) filter->GetMesh()->SetBounds(shared);
  }
}

void GPUSkinRenderers::SetRenderingOff(bool off) {
  // Any direct call to show or hide ends the waiting state, which is why PlayState raises the flag
  // only after calling this.
  isWaitingBindPoses_ = false;
  for (const Ref<Renderer>& renderer : meshRenderers) {
    RendererVisibles::SetForceRenderingOff(renderer, off, RenderingReason::GPUSkinAnim);
  }
}

void GPUSkinRenderers::PlayState(const GPUSkinMaterialData& m) {
  // Each renderer needs its own matrix at the same index. If the counts differ, nothing is written
  // for any of them.
  if (meshRenderers.empty() || worldToLocalMatrixs.size() != meshRenderers.size()) return;
  const bool isChanged = !lastMaterialData_ || !(*lastMaterialData_ == m);
  Ref<Texture> bindPoses;
  if (isExBindPoses) {
    bindPoses = GPUSkinBindPosesEx::Instance().GetBindPosesTex();
    // Returning before the last data is stored leaves the state unrecorded, so it is still
    // compared as new once the texture is there.
    if (!bindPoses) {
      SetRenderingOff(true);
      isWaitingBindPoses_ = true;
      return;
    }
  }
  // Reached with null only when the shared bind poses are not in use, since their absence has
  // already returned.
  if (!bindPoses) bindPoses = m.bindPosesTex;
  if (!isChanged && bindPoses == lastBindPosTex_) return;

  lastBindPosTex_ = bindPoses;
  lastMaterialData_ = m;
  for (size_t i = 0; i < meshRenderers.size(); ++i) {
    // An empty entry is skipped but keeps its index, so the matrices after it still match.
    if (meshRenderers[i]) WriteState(meshRenderers[i], m, bindPoses, worldToLocalMatrixs[i]);
  }
}

}  // namespace tavrine
