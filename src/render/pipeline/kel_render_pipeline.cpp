/*
 * Connects the engine's render call to ForwardRender, which is built on the first Render after the
 * engine layer starts. Each call walks the cameras through begin, render and end between one frame
 * begin and one frame end. If the engine is not running or a required asset is absent, the screen
 * is cleared instead.
 */
#include "render/pipeline/kel_render_pipeline.h"

#include "assets/materials/material_property_blocks.h"
#include "core/profiling/webgl_profiles.h"
#include "core/srp_engine.h"
#include "core/webgl_logs.h"
#include "engine/gfx/drawing/settings.h"
#include "render/pipeline/forward_render.h"

namespace tavrine {

KelRenderPipeline::KelRenderPipeline(Ref<KelRenderPipelineAsset> pipelineAsset)
    : pipelineAsset_(std::move(pipelineAsset)) {}

// Without a ForwardRender no frame was ever begun, so there is nothing to undo. Otherwise the
// passes are disposed first, while the configured features are still registered.
KelRenderPipeline::~KelRenderPipeline() {
  if (!forwardRender_) return;
  WebGLLogs::Log("[KelRenderPipeline] Dispose");
  forwardRender_->Dispose();
  if (pipelineAsset_) pipelineAsset_->RemoveConfigureFeatures();
}

// The engine is checked before the existing renderer, so a pipeline that is already set up also
// falls back to clearing if the engine stops.
bool KelRenderPipeline::TryInitialize() {
  if (!SRPEngine::isEngineRunning) return false;
  if (forwardRender_) return true;
  WebGLLogs::Log("[KelRenderPipeline] Initialize");
  forwardRender_ = std::make_unique<ForwardRender>(pipelineAsset_);
  QualitySettings::droppedMipLevels = static_cast<int>(pipelineAsset_->quality.masterTextureLimit);
  return true;
}

void KelRenderPipeline::Render(RenderContext& context, std::span<const Ref<Camera>> cameras) {
  if (!TryInitialize() || !PipelineContext::Require(pipelineAsset_->builtinResources, "builtinResources") ||
      !PipelineContext::Require(pipelineAsset_->optimizeSetting, "optimizeSetting")) {
    return SRPEngine::ClearColor();
  }
  try {
    RenderCameras(context, cameras);
  } catch (...) {
    // Resets the render targets so that the next frame starts afresh, then lets the same exception
    // travel on.
    forwardRender_->AbortFrame();
    throw;
  }
}

void KelRenderPipeline::RenderCameras(RenderContext& context, std::span<const Ref<Camera>> cameras) {
  WebGLProfiles::OnPipelineMonitorRenderBegin();
  MaterialPropertyBlocks::OnPipelineMonitorRenderBegin();
  // Gets the whole list before the first camera draws, since each camera's work depends on what
  // later ones need.
  forwardRender_->MonitorRenderBegin(context, cameras);
  for (const Ref<Camera>& camera : cameras) {
    WebGLProfiles::OnCameraRenderBegin(&*camera);
    context.BeginCamera(*camera);
    forwardRender_->CameraRenderBegin(camera);
    forwardRender_->CameraRender();
    forwardRender_->CameraRenderEnd();
    // Comes after CameraRenderEnd, so the passes have finished with the image that is handed over.
    context.EndCamera(RenderTarget::Instance().GetCameraImage());
  }
  forwardRender_->MonitorRenderEnd();
  WebGLProfiles::OnPipelineMonitorRenderEnd();
}

}  // namespace tavrine
