#pragma once

#include "engine/animation/skeleton/skeleton.h"
#include "engine/animation/skeleton_data.h"
#include "ui/toolkit/drawables/maskable_graphic.h"

namespace tavrine {

/// The vertices of a skeleton's mesh as they are built, for a listener to change before the canvas takes them. Each
/// attachment is a quad of four.
struct MeshGeneratorBuffers {
  int GetVertexCount() const { return static_cast<int>(positions.size()); }
  /// Throws for an index outside the vertices.
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, const Vector3& position);

  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  std::vector<Color32> colors;
};

/// Draws a 2D skeleton in a canvas and plays its animations: its slots in order, each attachment a picture of the
/// atlas, with the skeleton's origin at the rectangle's pivot and one skeleton unit one canvas unit.
class SkeletonGraphic : public MaskableGraphic {
  TAVRINE_OBJECT(SkeletonGraphic, MaskableGraphic)
 public:
  using SkeletonRendererDelegate = Callback<void(SkeletonGraphic*)>;
  using UpdateBonesDelegate = Callback<void(SkeletonGraphic*)>;
  using MeshGeneratorDelegate = Callback<void(std::shared_ptr<MeshGeneratorBuffers>)>;

  SkeletonGraphic() { useLegacyMeshGeneration = false; }

  /// Builds the skeleton and its animation state afresh from `skeletonDataAsset` and plays `animation` on track 0.
  /// Data that cannot be read is logged and draws nothing. Enabling builds it when it has none.
  void Rebuild();
  /// Plays on by that many seconds, times `timeScale`, and poses the skeleton.
  void Advance(float deltaTime);
  bool HasSkeleton() const { return skeleton_ != nullptr; }
  /// None until it is initialised.
  const std::shared_ptr<AnimationState>& GetAnimationState() const { return state_; }
  Skeleton* GetSkeleton() const { return skeleton_.get(); }
  Ref<Texture> GetMainTexture() override;

  Ref<SkeletonData> skeletonDataAsset;
  std::string animation;
  bool loop = false;
  float timeScale = 1;
  /// Holds the pose: the frame step plays nothing.
  bool paused = false;

  /// After Rebuild has built a skeleton.
  SkeletonRendererDelegate Built;
  /// After the animations have posed the bones and before their transforms are worked out, so that a listener may
  /// move them.
  UpdateBonesDelegate BonesPosed;
  /// After the vertices are built and before the mesh takes them, so that a listener may move them. Only whole quads
  /// are drawn.
  MeshGeneratorDelegate VerticesBuilt;

 protected:
  void OnEnable() override;
  void OnFrame() override;
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  void BuildVertices();

  std::shared_ptr<Skeleton> skeleton_;
  std::shared_ptr<AnimationState> state_;
  /// Shared with the listeners, which may keep it.
  std::shared_ptr<MeshGeneratorBuffers> buffers_ = std::make_shared<MeshGeneratorBuffers>();
};

}  // namespace tavrine
