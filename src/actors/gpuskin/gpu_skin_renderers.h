#pragma once

#include <vector>

#include "engine/gfx/shading/names.h"
#include "engine/math/geometry.h"
#include "engine/scene/component.h"

namespace tavrine {

class MeshFilter;
class Renderer;
class Texture;

/// The property names of the GPU-skin shader, which content must match.
struct GPUSkinShaderID {
  static const PropertyId boneTexID, bindPosesTexID, blendBoneTexID, skinInfo1ID, skinInfo2ID, skinInfo3ID,
      worldToLocalMatrixs0ID, worldToLocalMatrixs1ID, worldToLocalMatrixs2ID;
};

/// What one renderer's property block shows of one layer: the state that plays and, while a blend runs, the one
/// faded to. Times are on the GPU-skin clock, which the shader reads as the global time.
struct GPUSkinMaterialData {
  bool isBlend = false;
  int32_t boneCount = 0;
  float blendProgress = 0;
  bool isLooping = false, isFrameRate60 = false;
  int32_t frameLength = 0, boneTexWidth = 0;
  float setStateTime = 0;
  Ref<Texture> boneTex;
  bool blendIsLooping = false;
  int32_t blendFrameLength = 0, blendBoneTexWidth = 0;
  float blendSetStateTime = 0;
  Ref<Texture> blendBoneTex;
  Ref<Texture> bindPosesTex;

  /// The frame rate and the widths are not compared: they follow from the textures.
  bool operator==(const GPUSkinMaterialData& other) const;
};

/// The mesh renderers of a GPU-skinned object, whose shader moves the vertices by the bone textures that this writes
/// into their property blocks.
class GPUSkinRenderers : public Behaviour {
  TAVRINE_OBJECT(GPUSkinRenderers, Behaviour)

 public:
  /// Gives every child mesh these bounds, so that the vertices that the shader moves are not culled.
  void SetSharedMeshBounds(const Bounds& bounds);
  void SetRenderingOff(bool off);
  const Bounds& GetBounds() const { return bounds; }
  /// Writes nothing when neither the state nor the bind poses changed since the last write, and else all of it. While
  /// the shared bind poses are missing, hides the renderers; a later write does not show them again, which is the
  /// player's part.
  void PlayState(const GPUSkinMaterialData& m);
  /// Hidden by PlayState until the shared bind poses arrive.
  bool IsWaitingBindPoses() const { return isWaitingBindPoses_; }

  void OnEnable() override;
  void OnDisable() override;

  /// Takes the bind poses that actors share instead of the player's.
  bool isExBindPoses = false;
  std::vector<Ref<Renderer>> meshRenderers;
  /// One a renderer: from the skeleton's space into the renderer's.
  std::vector<Matrix4> worldToLocalMatrixs;
  Bounds bounds;

 private:
  std::vector<Ref<MeshFilter>> meshFilters_;
  bool hasFoundFilters_ = false;
  std::optional<GPUSkinMaterialData> lastMaterialData_;
  Ref<Texture> lastBindPosTex_;
  bool isWaitingBindPoses_ = false;
};

}  // namespace tavrine
