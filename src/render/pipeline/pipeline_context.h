#pragma once

#include "engine/gfx/drawing/render_context.h"
#include "render/pipeline/kel_render_pipeline_asset.h"

namespace tavrine {

/// The values that have been worked out for the current camera and need not be again.
enum class CameraCalcedFlag {
  None = 0,
  FrustumPlanes = 2,
  FrustumCorners = 4,
  FrustumBounds = 8,
  GPUVpMatrix = 16,
  CPUVpMatrix = 32,
};
template <>
inline constexpr bool kIsFlags<CameraCalcedFlag> = true;

/// What every pass, feature and listener is handed: the frame's settings and the camera being drawn.
class PipelineContext : public PipelineSettingAssets {
 public:
  explicit PipelineContext(Ref<KelRenderPipelineAsset> asset) : setting(std::move(asset)) {}

  /// Has `record(CommandBuffer&)` fill a pooled buffer, and runs it.
  template <class Record>
  void Run(std::string_view label, Record record) {
    const CommandBuffer::Pooled commands = CommandBuffer::Get(label);
    record(*commands);
    renderContext->Execute(*commands);
  }
  /// Draws from `cullingResults` into the bound target.
  void DrawRenderers(const DrawSettings& settings, const DrawFilter& filter) {
    renderContext->DrawRenderers(*cullingResults, settings, filter);
  }

  /// Whether something that the pipeline asset should provide is there. Its absence is logged, once for each name.
  static bool Require(const Handle& resource, std::string_view name);
  /// A setting that something is divided by. One below 1 is logged, once for each name, and counts as 1.
  static int RequireDivisor(int value, std::string_view name);
  /// One material for each shader, for as long as the pipeline lives. For a missing shader it is none, and Require
  /// reports `name`.
  Ref<Material> TryGetSharedMaterial(Ref<Shader> shader, std::string_view name = "shader");

  /// Takes this frame's settings from the asset.
  void AssemblySetting();
  void OnMonitorRenderBegin() { cameraRenderIndex = -1; }
  void OnCameraRenderBegin();
  void SetCamera(const Ref<Camera>& value);
  void OnPipelineDispose();

  // From the start of a frame, like the settings assets of the base. While a frame is drawn, `resources` and
  // `optimize` are there; the other assets may be none.
  Ref<KelRenderPipelineAsset> setting;
  Ref<PipelineResources> resources;
  Ref<SrpFeaturesProfile> srpFeaturesSettings;
  Ref<PipelineOptimizeSetting> optimize;
  PipelineQualitySetting quality;
  PipelinePostProcessingSetting postProcessing;
  PipelineShadowSetting shadowSetting;
  PipelineAnalyzeSetting analyzeSetting;
  KelRenderPipelineAsset::DepthMapOption depthMapOption{};
  GPUDrivenFlag gpuDrivenFlag{};
  RenderContext* renderContext = nullptr;

  // From CameraRenderBegin; all but the index also while attribute flags are collected.
  Ref<Camera> camera;
  int cameraRenderIndex = -1;
  CameraTag cameraTag = CameraTag::Untagged;
  bool isMainCamera = false, isEditModeCamera = false, isUIcamera = false, isUISceneCamera = false;
  CameraCalcedFlag calcedFlag = CameraCalcedFlag::None;

  // From CamerRender, for the present frame only.
  CullingResults* cullingResults = nullptr;
  /// What this camera needs, what the later ones do, and both together.
  AttributeFlag curCameraAtrributeFlag{}, nextCamerasAttributeFlag{}, camerasAttributeFlag{};

  // From the light pass.
  std::span<const VisibleLight> visibleLights;
  int mainLightIndex = -1;
  int additionalLightCount = 0;

  /// The latest depth pyramid, and the view and projection that it was made with.
  Ref<Texture> lastHizMipmap;
  Matrix4 lastVpMatrix;

 private:
  std::unordered_map<Ref<Shader>, Ref<Material>> sharedMaterials_;
};

}  // namespace tavrine
