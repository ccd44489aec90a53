/*
 * Turns world positions into places on the minimap's picture and back. OnWake reads the centre,
 * extent and yaw from the object and its camera once, and both conversions work from those stored
 * values, so moving the object later does not change them.
 */
#include "world/camera/minimap_camera.h"

#include "engine/base/log.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/resources/texture.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

TAVRINE_DEFINE(MinimapCamera, "Tavrine.MinimapCamera") {
  type.Field("mapTexture", &Self::mapTexture).Field("snapEulerAnglesY", &Self::snapEulerAnglesY);
  type.Field("mapTextureWidth", &Self::mapTextureWidth).Field("mapTextureHeight", &Self::mapTextureHeight);
}

void MinimapCamera::OnFieldsRead() {
  if (mapTextureWidth < 1 || mapTextureHeight < 1) throw DataError("the picture has no size");
}

void MinimapCamera::OnWake() {
  // The newest one to wake takes Instance, even when the error is logged.
  if (std::exchange(Instance, this)) Log::Error("[MinimapCamera] there is one already");
  const auto camera = GetComponent<Camera>();
  if (!camera || !camera->orthographic) Log::Error("[MinimapCamera] it needs an orthographic camera");
  if (!camera) return;

  camera->SetEnabled(false);
  center_ = GetTransform()->GetPosition() * Vector3(1, 0, 1);
  extent_ = 2 * camera->orthographicSize;
  cameraOrthRadio_ = static_cast<float>(mapTextureHeight) / static_cast<float>(mapTextureWidth);
  if (snapEulerAnglesY == 0) snapEulerAnglesY = GetTransform()->GetEulerAngles().y;
}

Vector2 MinimapCamera::TransformWorldToUV(const Vector3& position) const {
  // With orthographicSize 50 the extent is 100. On a 1024 x 512 picture the ratio is 0.5, so at
  // yaw 0 a point 100 along x from the centre gives 100 / 100 * 0.5 = 0.5, the picture's edge.
  const Vector3 onMap = AngleAxis(-snapEulerAnglesY, kUp) * ((position - center_) / extent_);
  return {onMap.x * cameraOrthRadio_, onMap.z};
}

Vector3 MinimapCamera::TransformUVToWorld(const Vector2& uv) const {
  return center_ + AngleAxis(snapEulerAnglesY, kUp) * Vector3(uv.x / cameraOrthRadio_, 0, uv.y) * extent_;
}

}  // namespace tavrine
