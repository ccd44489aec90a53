#pragma once

#include "engine/gfx/drawing/culling.h"
#include "render/feature.h"
#include "render/utility/shader_names.h"

namespace tavrine {

/// The six planes through the corners of a box or a frustum, with their normals pointing inward. Bit 0 of a corner's
/// index is up, bit 1 right and bit 2 far.
Frustum PlanesThroughCorners(const std::array<Vector3, 8>& corners);

/// Draws a projector's material onto the renderers in its frustum that have a "ShadowProjection" pass. The material
/// gets "_ProjectionMatrix", which takes a world position to texture coordinates in xy / w, and in z to a depth that is
/// 0 at the near plane and 1 at the far one. Its owner registers it.
class Projection : public IFeature {
 public:
  void SetProjector(Ref<Projector> value);
  /// Call it after changing the projector's shape. Its pose is followed anyway.
  void UpdateFrustum();
  /// Without drawing, only the material's matrix is kept up to date.
  void SetIsDraw(bool value) { isDraw = value; }
  void SetIsInTransparent(bool value) { isTransparent = value; }

  /// The camera's, with the projector's planes.
  CullingParameters GetCullingParameters(const PipelineContext& context);
  void RenderInCullingResults(PipelineContext& context, const CullingResults& cullingResults);
  /// With the pose of the last culling.
  Vector3 LocalToWorld(const Vector3& point) const { return MultiplyPoint(localToWorldMatrix, point); }

  std::string_view GetFeatureFullName() const override { return "SrpEngine.Projection"; }
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;

 protected:
  static inline const PropertyId projectionMatrixID = "_ProjectionMatrix";

  Ref<Projector> projector;
  const std::array<PassTag, 1> shaderTagIdList{"ShadowProjection"};
  /// For subclasses that draw onto ordinary surfaces.
  const std::array<PassTag, 2> receiveShadowTagIdList{ShaderTagIds::Forward, ShaderTagIds::SRPDefaultUnlit};
  /// From the projector's own space.
  Matrix4 projectionMatrix;
  Matrix4 localToWorldMatrix;
  bool isDraw = true, isTransparent = false;

 private:
  void UpdateProjectionMatrix();
  Matrix4 GetPose() const;

  /// The frustum's corners in the projector's space. Bit 0 of the index is up, bit 1 right and bit 2 far.
  std::array<Vector3, 8> verticesVS_;
};

}  // namespace tavrine
