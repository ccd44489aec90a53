/*
 * Keeps the state that the renderer shares about its cameras: which are active, which plays each
 * tagged role, and the size, position and resolution of the current and the main one. SetCameras
 * fills the list, and SetCurrentCamera must then run for each camera before its size or position
 * is read. The main camera's values are stored apart, so they can still be read while another
 * camera is current. The matrix and plane helpers at the end hold no state.
 */
#include "render/cameras.h"

#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/scene/transform.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

// Sizes the array that is indexed by tag, so UISceneCamera has to remain the last enumerator.
constexpr int kTagCount = static_cast<int>(CameraTag::UISceneCamera) + 1;
const Vector2Int kDefaultSize(1334, 768);

struct State {
  // The second list is a buffer for GetCameraInTag, kept so that its storage can be reused.
  std::vector<Ref<Camera>> s_activeCameras, allCameras;
  Ref<Camera> s_mainCamera, s_uiCamera, s_uiSceneCamera;
  Vector2Int s_cameraSize = kDefaultSize, s_mainCameraSize = kDefaultSize;
  Vector3 s_cameraPosition, s_mainCameraPosition;
  RtDimensionSize s_mainCameraResolution = RtDimensionSize::Full;
  float s_mainCameraFOV = 0, s_mainCameraFactor = 1;
  /// Set while it overrides resolution and factor.
  std::optional<float> s_MainCameraScale;
  /// Set while it overrides the quality setting.
  std::optional<bool> isMainCameraUseHdr;
  bool s_isUseFullResolution = false;
  /// By tag; zero while unknown.
  std::array<Vector2Int, kTagCount> pixelSizes{};
  // The device pixel ratio at which pixelSizes was last cleared.
  float oldPixelRatio = 0;
  FrustumPlaneArray frustumPlanes{};
} state;

// The main camera's override wins over everything, then full resolution or edit mode gives 1, and
// only then does the quality setting count. The factor applies to the main camera alone: a
// fraction of 0.5 with a factor of 0.8 gives 0.4.
float GetScale(const PipelineContext& context) {
  if (context.isMainCamera && state.s_MainCameraScale) return *state.s_MainCameraScale;
  if (state.s_isUseFullResolution || context.isEditModeCamera) return 1;
  const RtDimensionSize percent =
      context.isUIcamera ? context.quality.uiCameraResolution : context.quality.mainCameraResolution;
  return ToFraction(percent) * (context.isMainCamera ? state.s_mainCameraFactor : 1);
}

}  // namespace

void Cameras::Reset() { state = {}; }

void Cameras::SetCameras(std::span<const Ref<Camera>> cameras) {
  // Cleared first, so that a camera missing from the new list is not kept in its role.
  state.s_mainCamera = state.s_uiCamera = nullptr;
  state.s_cameraSize = kDefaultSize;
  state.s_activeCameras.assign(cameras.begin(), cameras.end());
  int mainCameraCount = 0;
  for (const Ref<Camera>& camera : cameras) {
    const CameraTag tag = GetCameraTag(camera);
    if (tag == CameraTag::MainCamera) {
      // With several main cameras the last in the list wins, and the count below only logs it.
      state.s_mainCamera = camera;
      ++mainCameraCount;
    }
    if (tag == CameraTag::UICamera) state.s_uiCamera = camera;
    if (tag == CameraTag::UISceneCamera) state.s_uiSceneCamera = camera;
  }
  if (mainCameraCount > 1) WebGLLogs::Log("[Camers] SetCameras, 管线不支持多个MainCamera");
}

void Cameras::SetCurrentCamera(const PipelineContext& context) {
  // The scale is capped at 1, so a factor or an override can shrink the picture but not enlarge it
  // beyond the camera's pixels.
  state.s_cameraSize = ScaleSize(GetCameraPixelSize(context), std::min(GetScale(context), 1.f));
  state.s_cameraPosition = context.camera->GetTransform()->GetPosition();
  // Other cameras leave the values below as the main camera last set them.
  if (!context.isMainCamera) return;
  state.s_mainCameraResolution = context.quality.mainCameraResolution;
  state.s_mainCameraSize = state.s_cameraSize;
  state.s_mainCameraPosition = state.s_cameraPosition;
  state.s_mainCameraFOV = context.camera->fieldOfView;
}

Ref<Camera> Cameras::MainCamera() { return state.s_mainCamera ? state.s_mainCamera : Camera::GetMain(); }
// The fallback searches all cameras again on each call until SetCameras has found one.
Ref<Camera> Cameras::UICamera() { return state.s_uiCamera ? state.s_uiCamera : GetCameraInTag(CameraTag::UICamera); }

Ref<Camera> Cameras::UISceneCamera() {
  return state.s_uiSceneCamera ? state.s_uiSceneCamera : GetCameraInTag(CameraTag::UISceneCamera);
}

// Returns the first match, or null if no camera carries the tag.
Ref<Camera> Cameras::GetCameraInTag(CameraTag tag) {
  Camera::GetAll(state.allCameras);
  const auto found = std::ranges::find(state.allCameras, tag, GetCameraTag);
  return found == state.allCameras.end() ? nullptr : *found;
}

// Null and unknown tags both give Untagged, so callers need no test of their own.
CameraTag Cameras::GetCameraTag(const Ref<Camera>& camera) {
  if (!camera) return CameraTag::Untagged;
  const std::string_view tag = camera->GetSceneObject()->GetTag();
  if (tag == "MainCamera") return CameraTag::MainCamera;
  if (tag == "UICamera") return CameraTag::UICamera;
  return tag == "UISceneCamera" ? CameraTag::UISceneCamera : CameraTag::Untagged;
}

// Looks only at the list given to SetCameras, so it can be false while MainCamera still returns a
// fallback.
bool Cameras::IsMainCameraEnable() { return static_cast<bool>(state.s_mainCamera); }
int Cameras::ActiveCameraCount() { return static_cast<int>(state.s_activeCameras.size()); }

Ref<Camera> Cameras::GetActiveCamera(int index) {
  return index >= 0 && index < ActiveCameraCount() ? state.s_activeCameras[index] : nullptr;
}

Vector2Int Cameras::GetCameraSize() { return state.s_cameraSize; }
Vector3 Cameras::CameraCullingPosition() { return state.s_cameraPosition; }

// On mobile devices the first size seen for a tag is held. If it was 1334 by 750 and the camera
// now reports 1334 by 700, the old size is still returned while the pixel ratio is unchanged.
Vector2Int Cameras::GetCameraPixelSize(const PipelineContext& context) {
  const Vector2Int size(context.camera->GetPixelWidth(), context.camera->GetPixelHeight());
  if (!SystemInfos::GetIsMobileDevice()) return size;
  Vector2Int& cached = state.pixelSizes[static_cast<int>(context.cameraTag)];
  // Both conditions must hold, and then the sizes of all tags are dropped. The recorded ratio
  // starts at 0, so the first call gets here too.
  if (SystemInfos::GetDevicePixelRatio() != state.oldPixelRatio && cached != size) {
    state.oldPixelRatio = SystemInfos::GetDevicePixelRatio();
    state.pixelSizes = {};
  }
  // Each axis is filled by itself, so a side that was reported as 0 is tried again at the next
  // call.
  if (cached.x == 0) cached.x = size.x;
  if (cached.y == 0) cached.y = size.y;
  return cached;
}

// The camera's own attribute wins even over an override that turns HDR off.
bool Cameras::GetCameraIsUseHdr(const PipelineContext& context) {
  if (HasAny(context.curCameraAtrributeFlag, AttributeFlag::HDR)) return true;
  return context.isMainCamera ? state.isMainCameraUseHdr.value_or(context.quality.isHDR) : context.quality.isHDR;
}

// The flag in the context limits the work to once per context. All contexts share one array, so a
// reference kept from an earlier call shows the latest camera's planes.
const FrustumPlaneArray& Cameras::GetFrustumPlanes(PipelineContext& context) {
  if (!HasAny(context.calcedFlag, CameraCalcedFlag::FrustumPlanes)) {
    CameraUtility::GetFrustumPlanes(*context.camera, state.frustumPlanes);
    context.calcedFlag |= CameraCalcedFlag::FrustumPlanes;
  }
  return state.frustumPlanes;
}

int Cameras::MainCameraWidth() { return state.s_mainCameraSize.x; }
int Cameras::MainCamerHeight() { return state.s_mainCameraSize.y; }
RtDimensionSize Cameras::MainCameraResolution() { return state.s_mainCameraResolution; }
Vector3 Cameras::MainCameraPosition() { return state.s_mainCameraPosition; }
float Cameras::MainCameraFOV() { return state.s_mainCameraFOV; }
float Cameras::MainCameraFactor() { return state.s_mainCameraFactor; }
// Counts from the next SetCurrentCamera on; sizes already worked out do not change.
void Cameras::SetMainCameraFactor(float factor) { state.s_mainCameraFactor = factor; }
void Cameras::SetIsUseFullResolution(bool value) { state.s_isUseFullResolution = value; }
// Once set, this replaces the quality setting for the main camera until Reset.
void Cameras::SetMainCameraIsUseHdr(bool value) { state.isMainCameraUseHdr = value; }

// Without isOverride the scale is ignored and any earlier override is dropped.
void Cameras::SetMainCameraScale(float scale, bool isOverride) {
  state.s_MainCameraScale = isOverride ? std::optional(scale) : std::nullopt;
}

void CameraUtility::GetFrustumPlanes(const Camera& camera, std::span<Vector4> frustumPlanes) {
  const Frustum planes = camera.GetFrustum();
  // A span of the wrong length is reported and left unwritten. Otherwise each plane is stored with
  // its normal in xyz and its distance in w.
  if (frustumPlanes.size() != planes.size()) {
    return WebGLLogs::LogError("[CameraUtility] GetFrustumPlanes, frustumPlanes参数不对，长度必须为6");
  }
  std::ranges::transform(planes, frustumPlanes.begin(),
                         [](const Plane& plane) { return Vector4(plane.normal, plane.distance); });
}

// Vectors are multiplied from the right, so the view matrix applies first.
Matrix4 CameraUtility::GetGpuVpMatrix(const Camera& camera) {
  return camera.GetProjectionMatrix() * camera.GetViewMatrix();
}

Matrix4 CameraUtility::GetGpuInvVpMatrix(const Camera& camera) {
  // The inverse of a product reverses its order, so this must stay in step with GetGpuVpMatrix.
  return glm::inverse(camera.GetViewMatrix()) * glm::inverse(camera.GetProjectionMatrix());
}

}  // namespace tavrine
