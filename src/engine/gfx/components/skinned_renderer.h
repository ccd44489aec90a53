#pragma once

#include "engine/gfx/components/renderer.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/gfx/shading/compute.h"

namespace tavrine {

/// Draws a mesh bent by bones. The device does the skinning, with any shader.
class SkinnedRenderer : public Renderer {
  TAVRINE_OBJECT(SkinnedRenderer, Renderer)

 public:
  static constexpr int kMaxBones = 256;

  /// Fills `target` with the present pose, in this object's space: drawn under the same transform, it looks the same.
  void BakeMesh(Mesh& target);
  /// The bones that move a vertex: 1, 2 or 4.
  int GetBonesPerVertex() const;

  Mesh* GetMesh() override { return mesh.Get(); }
  void CollectPieces(const Camera& camera, std::vector<Piece>& pieces) override;
  ConstantBuffer* GetBoneBuffer() override;

  Ref<Mesh> mesh;
  /// One for each bind pose. Further ones are ignored; a missing one leaves its vertices as modelled.
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;
  /// In the root bone's space, or this object's without one. While it has no size, the bounds follow the bones.
  Bounds localBounds;
  SkinWeights quality = SkinWeights::Auto;

 protected:
  Bounds ComputeBounds() override;
  void OnDestroy() override;

 private:
  void UpdatePose();

  /// From the mesh's space to this object's, for each bone.
  std::vector<Matrix4> pose_;
  /// Sums up what the pose was made from.
  uint64_t poseStamp_ = 0, uploadedStamp_ = 0, boundsStamp_ = 0;
  Bounds poseBounds_;
  Ref<ConstantBuffer> buffer_;
};

}  // namespace tavrine
