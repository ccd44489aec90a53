#include "render/cameras.h"

#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

constexpr int kTagCount = static_cast<int>(CameraTag::UISceneCamera) + 1;
const Vector2Int kDefaultSize(1334, 768);

struct State {
  std::vector<Ref<Camera>> activeCameras, allCameras;
  Ref<Camera> mainCamera, uiCamera, uiSceneCamera;
  Vector2Int cameraSize = kDefaultSize, mainCameraSize = kDefaultSize;
  Vector3 cameraPosition, mainCameraPosition;
  RtDimensionSize mainCameraResolution = RtDimensionSize::Full;
  float mainCameraFOV = 0, mainCameraFactor = 1;
  std::optional<float> mainCameraScale;
  std::optional<bool> isMainCameraUseHdr;
  bool isUseFullResolution = false;
  /// By tag; zero while unknown.
  std::array<Vector2Int, kTagCount> pixelSizes{};
  float oldPixelRatio = 0;
  FrustumPlaneArray frustumPlanes{};
} state;

const FrameHook shutdown(FramePhase::Shutdown, [] { state = {}; });

float GetScale(const PipelineContext& context) {
  if (context.isMainCamera && state.mainCameraScale) return *state.mainCameraScale;
  if (state.isUseFullResolution || context.isEditModeCamera) return 1;
  const RtDimensionSize percent =
      context.isUIcamera ? context.quality.uiCameraResolution : context.quality.mainCameraResolution;
  return ToFraction(percent) * (context.isMainCamera ? state.mainCameraFactor : 1);
}

}  // namespace

void Cameras::SetCameras(std::span<const Ref<Camera>> cameras) {
  state.mainCamera = state.uiCamera = nullptr;
  state.cameraSize = kDefaultSize;
  state.activeCameras.assign(cameras.begin(), cameras.end());
  int mainCameraCount = 0;
  for (const Ref<Camera>& camera : cameras) {
    const CameraTag tag = GetCameraTag(camera);
    if (tag == CameraTag::MainCamera) {
      state.mainCamera = camera;
      ++mainCameraCount;
    }
    if (tag == CameraTag::UICamera) state.uiCamera = camera;
    if (tag == CameraTag::UISceneCamera) state.uiSceneCamera = camera;
  }
  if (mainCameraCount > 1) WebGLLogs::Log("[Camers] SetCameras, 管线不支持多个MainCamera");
}

void Cameras::SetCurrentCamera(const PipelineContext& context) {
  state.cameraSize = ScaleSize(GetCameraPixelSize(context), std::min(GetScale(context), 1.f));
  state.cameraPosition = context.camera->GetTransform()->GetPosition();
  if (!context.isMainCamera) return;
  state.mainCameraResolution = context.quality.mainCameraResolution;
  state.mainCameraSize = state.cameraSize;
  state.mainCameraPosition = state.cameraPosition;
  state.mainCameraFOV = context.camera->fieldOfView;
}

Ref<Camera> Cameras::GetMainCamera() { return state.mainCamera ? state.mainCamera : Camera::GetMain(); }
Ref<Camera> Cameras::GetUICamera() { return state.uiCamera ? state.uiCamera : GetCameraInTag(CameraTag::UICamera); }

Ref<Camera> Cameras::GetUISceneCamera() {
  return state.uiSceneCamera ? state.uiSceneCamera : GetCameraInTag(CameraTag::UISceneCamera);
}

Ref<Camera> Cameras::GetCameraInTag(CameraTag tag) {
  Camera::GetAll(state.allCameras);
  const auto found = std::ranges::find(state.allCameras, tag, GetCameraTag);
  return found == state.allCameras.end() ? nullptr : *found;
}

CameraTag Cameras::GetCameraTag(const Ref<Camera>& camera) {
  if (!camera) return CameraTag::Untagged;
  const std::string_view tag = camera->GetSceneObject()->GetTag();
  if (tag == "MainCamera") return CameraTag::MainCamera;
  if (tag == "UICamera") return CameraTag::UICamera;
  return tag == "UISceneCamera" ? CameraTag::UISceneCamera : CameraTag::Untagged;
}

bool Cameras::IsMainCameraEnable() { return static_cast<bool>(state.mainCamera); }
int Cameras::GetActiveCameraCount() { return static_cast<int>(state.activeCameras.size()); }

Ref<Camera> Cameras::GetActiveCamera(int index) {
  return index >= 0 && index < GetActiveCameraCount() ? state.activeCameras[index] : nullptr;
}

Vector2Int Cameras::GetCameraSize() { return state.cameraSize; }
Vector3 Cameras::GetCameraCullingPosition() { return state.cameraPosition; }

Vector2Int Cameras::GetCameraPixelSize(const PipelineContext& context) {
  const Vector2Int size(context.camera->GetPixelWidth(), context.camera->GetPixelHeight());
  if (!SystemInfos::GetIsMobileDevice()) return size;
  Vector2Int& cached = state.pixelSizes[static_cast<int>(context.cameraTag)];
  if (SystemInfos::GetDevicePixelRatio() != state.oldPixelRatio && cached != size) {
    state.oldPixelRatio = SystemInfos::GetDevicePixelRatio();
    state.pixelSizes = {};
  }
  if (cached.x == 0) cached.x = size.x;
  if (cached.y == 0) cached.y = size.y;
  return cached;
}

bool Cameras::GetCameraIsUseHdr(const PipelineContext& context) {
  if (HasAny(context.curCameraAtrributeFlag, AttributeFlag::HDR)) return true;
  return context.isMainCamera ? state.isMainCameraUseHdr.value_or(context.quality.isHDR) : context.quality.isHDR;
}

const FrustumPlaneArray& Cameras::GetFrustumPlanes(PipelineContext& context) {
  if (!HasAny(context.calcedFlag, CameraCalcedFlag::FrustumPlanes)) {
    CameraUtility::GetFrustumPlanes(*context.camera, state.frustumPlanes);
    context.calcedFlag |= CameraCalcedFlag::FrustumPlanes;
  }
  return state.frustumPlanes;
}

int Cameras::GetMainCameraWidth() { return state.mainCameraSize.x; }
int Cameras::GetMainCamerHeight() { return state.mainCameraSize.y; }
RtDimensionSize Cameras::GetMainCameraResolution() { return state.mainCameraResolution; }
Vector3 Cameras::GetMainCameraPosition() { return state.mainCameraPosition; }
float Cameras::GetMainCameraFOV() { return state.mainCameraFOV; }
float Cameras::GetMainCameraFactor() { return state.mainCameraFactor; }
void Cameras::SetMainCameraFactor(float factor) { state.mainCameraFactor = factor; }
void Cameras::SetIsUseFullResolution(bool value) { state.isUseFullResolution = value; }
void Cameras::SetMainCameraIsUseHdr(bool value) { state.isMainCameraUseHdr = value; }

void Cameras::SetMainCameraScale(float scale, bool isOverride) {
  state.mainCameraScale = isOverride ? std::optional(scale) : std::nullopt;
}

void CameraUtility::GetFrustumPlanes(const Camera& camera, std::span<Vector4> frustumPlanes) {
  const Frustum planes = camera.GetFrustum();
  if (frustumPlanes.size() != planes.size()) {
    return WebGLLogs::LogError("[CameraUtility] GetFrustumPlanes, frustumPlanes参数不对，长度必须为6");
  }
  std::ranges::transform(planes, frustumPlanes.begin(),
                         [](const Plane& plane) { return Vector4(plane.normal, plane.distance); });
}

Matrix4 CameraUtility::GetGpuVpMatrix(const Camera& camera) {
  return camera.GetProjectionMatrix() * camera.GetViewMatrix();
}

Matrix4 CameraUtility::GetGpuInvVpMatrix(const Camera& camera) {
  return glm::inverse(camera.GetViewMatrix()) * glm::inverse(camera.GetProjectionMatrix());
}

}  // namespace tavrine
