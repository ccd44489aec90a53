/*
 * Keeps the state that passes share while a frame is drawn. AssemblySetting fills the settings
 * first; then, for each camera, OnCameraRenderBegin wipes what the last one left, and SetCamera
 * has to follow it, because the wipe drops the camera too. Shared materials outlive frames and
 * cameras and go only at disposal.
 */
#include "render/pipeline/pipeline_context.h"

#include "core/webgl_logs.h"
#include "render/cameras.h"
#include "render/pipeline/render_buffer_action.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {

bool PipelineContext::Require(const Handle& resource, std::string_view name) {
  if (resource) return true;
  WebGLLogs::LogError(WebGLLogType::Error_One, Format("[KelRenderPipeline] the pipeline asset has no {0}", name));
  return false;
}

int PipelineContext::RequireDivisor(int value, std::string_view name) {
  if (value >= 1) return value;
  WebGLLogs::LogError(WebGLLogType::Error_One, Format("[KelRenderPipeline] {0} must be at least 1", name));
  return 1;
}

Ref<Material> PipelineContext::TryGetSharedMaterial(Ref<Shader> shader, std::string_view name) {
  shader = RenderPipelineUtil::TryUseRuntimeShaderOrEditorShader(shader);
  if (!Require(shader, name)) return nullptr;
  // The reference is to the map's own slot, which is created empty on first sight of a shader, so
  // the next line both makes the material and stores it.
  Ref<Material>& material = sharedMaterials_[shader];
  if (!material) material = Material::Create(shader);
  return material;
}

void PipelineContext::AssemblySetting() {
  setting->GetSetting(*this);
  // Both statics are copied from settings that the call above has just filled in, so they have to
  // come after it.
  Shader::maximumDetail = static_cast<int>(quality.shaderQuality);
  RenderBufferAction::isEnableOptimize = optimize->useRenderBuffAction;
}

void PipelineContext::OnCameraRenderBegin() {
  camera = nullptr;
  mainLightIndex = -1;
  additionalLightCount = 0;
  // Left standing, the flags would pass off the last camera's frustum and matrices as this one's.
  calcedFlag = CameraCalcedFlag::None;
}

void PipelineContext::SetCamera(const Ref<Camera>& value) {
  camera = value;
  cameraTag = Cameras::GetCameraTag(value);
  isMainCamera = cameraTag == CameraTag::MainCamera;
  isEditModeCamera = cameraTag == CameraTag::SceneCamera;
  isUIcamera = cameraTag == CameraTag::UICamera;
  isUISceneCamera = cameraTag == CameraTag::UISceneCamera;
}

void PipelineContext::OnPipelineDispose() {
  // The map is emptied before the first material is destroyed, so a second disposal finds nothing
  // to destroy again.
  for (const auto& [shader, material] : std::exchange(sharedMaterials_, {})) DestroyImmediate(material);
  camera = nullptr;
}

}  // namespace tavrine
