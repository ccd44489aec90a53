/*
 * Projects a material into the scene by redrawing the renderers inside a projector's frustum with
 * it. UpdateFrustum turns the projector's shape into eight corners and a matrix, both in the
 * projector's own space, and these stay cached until it is called again. Each Execute reads the
 * current pose, moves the corners to world space, culls with the planes through them and draws
 * what remains.
 */
#include "render/builtin/projection.h"

#include "render/pipeline/pipeline_context.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

/// Three corners of each plane, in the order that makes its normal point inward.
constexpr int kPlaneCorners[6][3] = {{0, 1, 4}, {3, 2, 7}, {2, 0, 6}, {1, 3, 5}, {0, 2, 1}, {4, 5, 6}};

}  // namespace

Frustum PlanesThroughCorners(const std::array<Vector3, 8>& corners) {
  Frustum planes;
  for (size_t side = 0; side < planes.size(); ++side) {
    const Vector3& a = corners[kPlaneCorners[side][0]];
    const Vector3& b = corners[kPlaneCorners[side][1]];
    const Vector3& c = corners[kPlaneCorners[side][2]];
    // The product of the sides of a small near plane would be too short to have a direction.
    const Vector3 normal = Normalized(glm::cross(Normalized(b - a), Normalized(c - a)));
    // A point is on the inner side when its dot product with the normal, plus this distance, is
    // positive. For an upright box with its left face at x = -2, corners 0, 1 and 4 give up ×
    // forward = (1, 0, 0) and a distance of 2, so x = 0 yields 2 and x = -3 yields -1.
    planes[side] = {normal, -glm::dot(normal, a)};
  }
  return planes;
}

void Projection::SetProjector(Ref<Projector> value) {
  projector = std::move(value);
  UpdateFrustum();
}

void Projection::UpdateFrustum() {
  if (!projector) return;
  const float slope = std::tan(projector->fieldOfView * kDegToRad / 2);
  for (size_t corner = 0; corner < verticesVS_.size(); ++corner) {
    const float depth = corner & 4 ? projector->farClip : projector->nearClip;
    // At 60 degrees the slope is 0.577, so a depth of 10 gives a half height of 5.77. A
    // perspective near clip of 0 would put the four near corners on one point and leave the near
    // plane without a direction.
    const float halfHeight = projector->orthographic ? projector->orthographicSize : slope * depth;
    const float halfWidth = halfHeight * projector->aspectRatio;
    verticesVS_[corner] = {corner & 2 ? halfWidth : -halfWidth, corner & 1 ? halfHeight : -halfHeight, depth};
  }
  UpdateProjectionMatrix();
}

void Projection::UpdateProjectionMatrix() {
  const float near = projector->nearClip, far = projector->farClip;
  const float size = projector->orthographicSize, width = size * projector->aspectRatio;
  // The projector looks down +z, where a perspective w is negative. Swapped bounds give a box the same mirrored sense.
  Matrix4 matrix = projector->orthographic
                       ? OrthographicMatrix(width, -width, size, -size, near, far)
                       : PerspectiveMatrix(projector->fieldOfView, projector->aspectRatio, near, far);
  // Moves x / w and y / w from -1..1 to 0..1. In perspective w is -z, so for a scale s, x becomes
  // -0.5sx - 0.5z, and dividing by w gives 0.5sx / z + 0.5: the axis lands on 0.5 and the right
  // edge on 1. In a box w is 1 and s is negative, so the same lines serve.
  for (const int axis : {0, 1}) {
    matrix[axis][axis] *= -0.5f;
    matrix[2][axis] += 0.5f * matrix[2][3];
    matrix[3][axis] += 0.5f * matrix[3][3];
  }
  // Depth is linear and not divided by w: with clips at 1 and 11, z = 6 gives 0.5. The two clips
  // must differ.
  matrix[2][2] = 1 / (far - near);
  matrix[3][2] = -near / (far - near);
  projectionMatrix = matrix;
}

// The scale is fixed at 1, so scaling the projector's object does not stretch the frustum.
Matrix4 Projection::GetPose() const {
  const Transform& transform = *projector->GetTransform();
  return Compose(transform.GetPosition(), transform.GetRotation(), Vector3(1));
}

CullingParameters Projection::GetCullingParameters(const PipelineContext& context) {
  // Stored first, because LocalToWorld reads it for the corners below.
  localToWorldMatrix = GetPose();
  CullingParameters parameters(*context.camera);
  parameters.needsLights = parameters.needsShadowCasters = false;
  parameters.orthographic = projector->orthographic;
  std::array<Vector3, 8> corners;
  for (size_t corner = 0; corner < corners.size(); ++corner) corners[corner] = LocalToWorld(verticesVS_[corner]);
  parameters.planes = PlanesThroughCorners(corners);
  return parameters;
}

void Projection::Execute(PassEvent, PipelineContext& context) {
  // Checked here because the methods called below use the projector without asking.
  if (!projector || !projector->material) return;
  RenderInCullingResults(context, context.renderContext->Cull(GetCullingParameters(context)));
}

void Projection::RenderInCullingResults(PipelineContext& context, const CullingResults& cullingResults) {
  projector->material->SetMatrix(projectionMatrixID, projectionMatrix * glm::inverse(GetPose()));
  if (!isDraw) return;
  DrawSettings settings = RenderPipelineUtil::CreateDrawingSettings(
      context, shaderTagIdList, isTransparent ? SortFlags::CommonTransparent : SortFlags::CommonOpaque);
  settings.perObjectData = PerObjectData::None;
  settings.overrideMaterial = projector->material;
  // ignoreLayers names the layers to leave out, hence the inversion: a value of 4 keeps all layers
  // but number 2.
  const DrawFilter filter = RenderPipelineUtil::CreateFilteringSettings(
      context, isTransparent ? kTransparentQueues : kOpaqueQueues, ~projector->ignoreLayers, kDefaultAndMidLod);
  context.renderContext->DrawRenderers(cullingResults, settings, filter);
}

}  // namespace tavrine
