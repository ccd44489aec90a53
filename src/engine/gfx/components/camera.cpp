/*
 * Derives a camera's matrices, pixel rectangle and point conversions from its fields and transform
 * at each call, so nothing has to be refreshed after a change. An override, where set, takes the
 * place of the derived value, and what builds on that value follows it. World points pass through
 * view space and clip space to the viewport, from 0 to 1, and from there to pixels. Enabled
 * cameras are kept in one list that the static lookups read.
 */
#include "engine/gfx/components/camera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>

#include "engine/base/application.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// In the order of enabling, which settles ties in GetMain and GetAll.
std::vector<Ref<Camera>> enabledCameras;

}  // namespace

Frustum FrustumOf(const Matrix4& viewProjection) {
  // The matrix is stored by columns; transposed, its rows can be read by index.
  const Matrix4 rows = glm::transpose(viewProjection);
  Frustum frustum;
  for (int side = 0; side < 6; ++side) {
    // The sides run left, right, bottom, top, near, far, with normals pointing inwards. Side 3,
    // for example, is the last row minus row 1, the top. The near plane relies on clip depths from
    // -1 to 1, as both projection functions below produce.
    const Vector4 plane = side % 2 == 0 ? rows[3] + rows[side / 2] : rows[3] - rows[side / 2];
    const float length = glm::length(Vector3(plane));
    // Scaled to unit normals, the planes give distances in world units, which Intersects compares
    // with the extents.
    if (length > 0) frustum[side] = {Vector3(plane) / length, plane.w / length};
  }
  return frustum;
}

bool Intersects(const Frustum& frustum, const Bounds& bounds) {
  return std::ranges::none_of(frustum, [&](const Plane& plane) {
    // Adds the box's reach along the normal to its centre's distance. A centre 3 behind the plane
    // with a reach of 2 gives -1, wholly outside; with a reach of 4 it gives 1 and stays. A box
    // beyond a corner of the frustum may pass, but a visible one is not rejected.
    return plane.GetDistanceTo(bounds.center) + glm::dot(glm::abs(plane.normal), bounds.extents) < 0;
  });
}

Matrix4 PerspectiveMatrix(float verticalFieldOfView, float aspect, float near, float far) {
  // Half the height of the near plane: at 90 degrees it equals the near distance.
  const float top = near * std::tan(verticalFieldOfView * kDegToRad / 2);
  return glm::frustumRH_NO(-top * aspect, top * aspect, -top, top, near, far);
}

Matrix4 OrthographicMatrix(float left, float right, float bottom, float top, float near, float far) {
  return glm::orthoRH_NO(left, right, bottom, top, near, far);
}

TAVRINE_DEFINE(Camera, "Engine.Camera") {
  type.Field("clearMode", &Camera::clearMode)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("orthographic", &Camera::orthographic)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("rect", &Camera::rect)
      .Field("targetTexture", &Camera::targetTexture)
      .Field("depthTextureMode", &Camera::depthTextureMode)
      .Field("allowHdr", &Camera::allowHdr);
}

Ref<Camera> Camera::GetMain() {
  // With several tagged cameras, the one enabled first wins; with none the answer is null.
  for (const Ref<Camera>& camera : enabledCameras) {
    if (camera->GetSceneObject()->GetTag() == "MainCamera") return camera;
  }
  return nullptr;
}

void Camera::GetAll(std::vector<Ref<Camera>>& cameras) {
  cameras.clear();
  for (const Ref<Camera>& camera : enabledCameras) {
    const auto isLater = [&](const Ref<Camera>& other) { return other->depth > camera->depth; };
    // Inserted before the first camera of greater depth, so equal depths keep their enabling
    // order: depths 1, 0, 1 come out as the second, the first, the third.
    cameras.insert(std::ranges::find_if(cameras, isLater), camera);
  }
}

void Camera::OnEnable() { enabledCameras.emplace_back(this); }
void Camera::OnDisable() { std::erase(enabledCameras, this); }

Rect Camera::GetPixelRect() const {
  const Vector2 size = targetTexture ? Vector2(targetTexture->GetWidth(), targetTexture->GetHeight())
                                     : Vector2(Screen::width, Screen::height);
  // A corner that is no number is taken as the far edge, so that no rounding sees it.
  const auto toPixels = [&](const Vector2& corner) {
    const auto pixels = [](float share, float length) {
      return std::nearbyint(std::fmax(std::fmin(share, 1.f), 0.f) * length);
    };
    return Vector2(pixels(corner.x, size.x), pixels(corner.y, size.y));
  };
  // Edges are rounded rather than sizes, so that neighbouring cameras share theirs: two halves of
  // 1001 pixels meet at 500 under the default rounding. The maximum makes a rectangle of negative
  // size empty instead of inverted.
  return Rect::FromMinMax(toPixels(rect.GetMin()), glm::max(toPixels(rect.GetMin()), toPixels(rect.GetMax())));
}

float Camera::GetAspect() const {
  if (aspectOverride) return *aspectOverride;
  const Rect pixels = GetPixelRect();
  // An empty rectangle answers 1, which keeps the projection free of a division by zero.
  return pixels.width > 0 && pixels.height > 0 ? pixels.width / pixels.height : 1;
}

Matrix4 Camera::GetViewMatrix() const {
  if (viewOverride) return *viewOverride;
  const Transform& transform = *GetTransform();
  const Matrix4 turn = glm::mat4_cast(glm::conjugate(transform.GetRotation()));
  // Read from the right: move the camera to the origin, undo its rotation, then mirror z, since
  // the projections look along negative z. A point 5 units ahead ends at z = -5. The transform's
  // scale is left out on purpose of the formula and has no effect.
  return Compose({}, {}, {1, 1, -1}) * turn * Compose(-transform.GetPosition(), {}, Vector3(1));
}

Matrix4 Camera::GetProjectionMatrix() const {
  if (projectionOverride) return *projectionOverride;
  if (!orthographic) return PerspectiveMatrix(fieldOfView, GetAspect(), nearClip, farClip);
  // The orthographic size is half the height: 5 with an aspect of 2 shows 20 by 10 units.
  const float halfWidth = orthographicSize * GetAspect();
  return OrthographicMatrix(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip, farClip);
}

Matrix4 Camera::GetCullingMatrix() const {
  return cullingOverride ? *cullingOverride : GetProjectionMatrix() * GetViewMatrix();
}

Matrix4 Camera::CalculateObliqueMatrix(const Vector4& clipPlane) const {
  Matrix4 projection = GetProjectionMatrix();
  const auto sign = [](float value) { return value > 0 ? 1.f : value < 0 ? -1.f : 0.f; };
  // The corner of the view volume opposite the plane, in camera space, decides the scale of the new near plane.
  const Vector4 corner = glm::inverse(projection) * Vector4(sign(clipPlane.x), sign(clipPlane.y), 1, 1);
  // The factor makes the scaled plane give 2 at the corner, where w is 1. The far plane, twice the
  // w row minus the scaled plane, is then zero there and passes through that corner.
  const Vector4 scaled = clipPlane * (2 / glm::dot(clipPlane, corner));
  // Only the depth row is replaced. Added to the w row it gives the scaled plane, which thereby
  // becomes the near plane.
  for (int column = 0; column < 4; ++column) projection[column][2] = scaled[column] - projection[column][3];
  return projection;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& point) const {
  const Vector4 inView = GetViewMatrix() * Vector4(point, 1);
  const Vector4 clip = GetProjectionMatrix() * inView;
  // The z is the distance ahead of the camera, negative behind it. With w at zero there is nothing
  // to divide by, and x and y answer zero.
  return {clip.w == 0 ? Vector2() : Vector2(clip) / clip.w * 0.5f + 0.5f, -inView.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& point) const {
  // Solved for x and y at the known depth: inverting the projection loses precision with a distant far plane.
  const Matrix4 projection = GetProjectionMatrix();
  const Vector4 onAxis = projection * Vector4(0, 0, -point.z, 1);
  // Undoes the division by w, taken from the point on the axis, which holds where w depends on
  // depth alone. With 90 degrees, a square view and depth 10, a viewport x of 0.75 becomes 0.5 *
  // 10, so x is 5 in view space.
  const Vector2 clip = (Vector2(point) * 2.f - 1.f) * onAxis.w - Vector2(onAxis);
  return MultiplyPoint(glm::inverse(GetViewMatrix()), {glm::inverse(glm::mat2(projection)) * clip, -point.z});
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& point) const {
  const Rect pixels = GetPixelRect();
  // At least one pixel is assumed, so an empty rectangle does not divide by zero. In a rectangle
  // from 100 that is 400 wide, pixel 300 gives 0.5.
  return {(Vector2(point) - pixels.GetMin()) / glm::max(pixels.GetSize(), 1.f), point.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& point) const {
  const Rect pixels = GetPixelRect();
  return {pixels.GetMin() + Vector2(point) * pixels.GetSize(), point.z};
}

Ray Camera::ViewportPointToRay(const Vector2& point) const {
  const Vector3 origin = ViewportToWorldPoint({point, nearClip});
  // Joining the same viewport point on the near and far planes suits both projections:
  // orthographic rays come out parallel, perspective ones spread.
  return {origin, Normalized(ViewportToWorldPoint({point, farClip}) - origin)};
}

void Camera::CopyFrom(const Camera& other) {
  // The stored fields include the switch, which stays this camera's own.
  const bool wasEnabled = IsEnabled();
  StaticType().fields.Copy(static_cast<const Object*>(&other), static_cast<Object*>(this));
  SetEnabled(wasEnabled);
  // The overrides are not among the declared fields, so the copy above does not bring them.
  aspectOverride = other.aspectOverride;
  viewOverride = other.viewOverride;
  projectionOverride = other.projectionOverride;
  cullingOverride = other.cullingOverride;
  GetTransform()->SetPositionAndRotation(other.GetTransform()->GetPosition(), other.GetTransform()->GetRotation());
}

void Camera::Render() { Graphics::RenderCamera(*this, nullptr); }
void Camera::RenderWithShader(Ref<Shader> shader) { Graphics::RenderCamera(*this, std::move(shader)); }

}  // namespace tavrine
