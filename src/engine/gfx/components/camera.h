#pragma once

#include <array>
#include <optional>

#include "engine/gfx/resources/render_texture.h"
#include "engine/math/geometry.h"
#include "engine/scene/transform.h"

namespace tavrine {

class Shader;

/// Left, right, bottom, top, near, far; the normals point inward.
using Frustum = std::array<Plane, 6>;
Frustum FrustumOf(const Matrix4& viewProjection);
bool Intersects(const Frustum& frustum, const Bounds& bounds);

/// Both look down -z and give clip depths of -1 to 1. The orthographic one accepts swapped bounds.
Matrix4 PerspectiveMatrix(float verticalFieldOfView, float aspect, float near, float far);
Matrix4 OrthographicMatrix(float left, float right, float bottom, float top, float near, float far);

/// For enabled behaviours on a camera's object: called around each drawing of that camera.
class CameraListener {
 public:
  virtual ~CameraListener() = default;
  virtual void OnBeforeRender() {}
  virtual void OnAfterRender() {}
};

/// For enabled behaviours on a camera's object: filters its finished image, in component order. The image passes
/// through unchanged when nothing is drawn into `destination`.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) = 0;
};

/// A view of the scene. Every frame the enabled cameras are drawn, lowest `depth` first. Its tag is its object's.
class Camera : public Behaviour {
  TAVRINE_OBJECT(Camera, Behaviour)

 public:
  enum class ClearMode { Skybox, Color, Depth, Nothing };
  enum class DepthTextureMode { None, Depth };

  /// The first enabled camera tagged "MainCamera", or none.
  static Ref<Camera> GetMain();
  /// Replaces the contents of `cameras` by the enabled ones, in drawing order.
  static void GetAll(std::vector<Ref<Camera>>& cameras);

  /// Its viewport in the pixels of its target.
  Rect GetPixelRect() const;
  int GetPixelWidth() const { return Saturate(GetPixelRect().width); }
  int GetPixelHeight() const { return Saturate(GetPixelRect().height); }
  float GetAspect() const;

  /// World to camera space, which looks down -z.
  Matrix4 GetViewMatrix() const;
  Matrix4 GetProjectionMatrix() const;
  /// Projection times view, unless overridden.
  Matrix4 GetCullingMatrix() const;
  /// Its projection with the near plane moved onto a plane (x, y, z, w) of camera space, whose side of positive
  /// distance is kept.
  Matrix4 CalculateObliqueMatrix(const Vector4& clipPlane) const;
  Frustum GetFrustum() const { return FrustumOf(GetProjectionMatrix() * GetViewMatrix()); }

  // Screen points are pixels and viewport points 0 to 1, both from the bottom left; z is the depth along its forward.
  Vector3 WorldToScreenPoint(const Vector3& point) const { return ViewportToScreenPoint(WorldToViewportPoint(point)); }
  Vector3 ScreenToWorldPoint(const Vector3& point) const { return ViewportToWorldPoint(ScreenToViewportPoint(point)); }
  Vector3 WorldToViewportPoint(const Vector3& point) const;
  Vector3 ViewportToWorldPoint(const Vector3& point) const;
  Vector3 ScreenToViewportPoint(const Vector3& point) const;
  Vector3 ViewportToScreenPoint(const Vector3& point) const;
  /// From the near plane, with a unit direction.
  Ray ScreenPointToRay(const Vector2& point) const { return ViewportPointToRay(ScreenToViewportPoint({point, 0})); }
  Ray ViewportPointToRay(const Vector2& point) const;

  /// Takes every setting of `other`, and its position and rotation.
  void CopyFrom(const Camera& other);
  /// Draws it now, enabled or not.
  void Render();
  /// Draws it now without the pipeline, with the first pass of `shader` in place of each material's own.
  void RenderWithShader(Ref<Shader> shader);

  ClearMode clearMode = ClearMode::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
  /// A bit for each layer that it sees.
  LayerMask cullingMask = -1;
  float depth = 0;
  bool orthographic = false;
  /// Vertical.
  float fieldOfView = 60;
  /// Half the height of the view.
  float orthographicSize = 5;
  float nearClip = 0.3f, farClip = 1000;
  /// Its viewport as fractions of its target.
  Rect rect{0, 0, 1, 1};
  /// None draws to the screen.
  Ref<RenderTexture> targetTexture;
  /// Wishes that the pipeline may follow.
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  bool allowHdr = true;

  // Each replaces the computed value until it is reset.
  std::optional<float> aspectOverride;
  std::optional<Matrix4> viewOverride, projectionOverride, cullingOverride;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tavrine
