#pragma once

#include <span>

#include "engine/scene/ref.h"
#include "render/culling/cpu_culling_utility.h"
#include "render/render_enums.h"

namespace tavrine {

class Camera;
class PipelineContext;

/// The cameras of the frame, and the size at which the current one is drawn: its own, scaled by the quality settings.
class Cameras {
 public:
  // For the frame driver.
  static void SetCameras(std::span<const Ref<Camera>> cameras);
  /// Forgets the frame's cameras and the quality's factors, as at launch.
  static void Reset();
  static void SetCurrentCamera(const PipelineContext& context);

  // The one that was drawn, or else the first enabled camera with the tag.
  static Ref<Camera> MainCamera();
  static Ref<Camera> UICamera();
  static Ref<Camera> UISceneCamera();
  static Ref<Camera> GetCameraInTag(CameraTag tag);
  static CameraTag GetCameraTag(const Ref<Camera>& camera);
  /// Whether the frame has a main camera.
  static bool IsMainCameraEnable();
  static int ActiveCameraCount();
  /// None past the last one.
  static Ref<Camera> GetActiveCamera(int index);

  // Of the current camera. A drawing size is at least one pixel.
  static Vector2Int GetCameraSize();
  static int CameraWidth() { return GetCameraSize().x; }
  static int CamerHeight() { return GetCameraSize().y; }
  static Vector3 CameraCullingPosition();
  /// Before scaling. On a mobile device it is read once for each tag, and again only when the pixel ratio changes.
  static Vector2Int GetCameraPixelSize(const PipelineContext& context);
  static bool GetCameraIsUseHdr(const PipelineContext& context);
  /// Worked out once for each camera.
  static const FrustumPlaneArray& GetFrustumPlanes(PipelineContext& context);

  // Of the main camera when it was last drawn.
  static int MainCameraWidth();
  static int MainCamerHeight();
  static RtDimensionSize MainCameraResolution();
  static Vector3 MainCameraPosition();
  static float MainCameraFOV();

  /// Multiplies the main camera's resolution.
  static float MainCameraFactor();
  static void SetMainCameraFactor(float factor);
  /// With `isOverride`, takes the place of resolution and factor.
  static void SetMainCameraScale(float scale, bool isOverride);
  /// Draws every camera at its own size, whatever resolution and factor say.
  static void SetIsUseFullResolution(bool value);
  /// Takes the place of the quality setting's choice.
  static void SetMainCameraIsUseHdr(bool value);
};

class CameraUtility {
 public:
  /// Logs an error and writes nothing unless there is room for exactly six.
  static void GetFrustumPlanes(const Camera& camera, std::span<Vector4> frustumPlanes);
  // The device needs no adjusting of projections, so these serve for the screen and for textures alike.
  static Matrix4 GetGpuVpMatrix(const Camera& camera);
  static Matrix4 GetGpuInvVpMatrix(const Camera& camera);
};

}  // namespace tavrine
