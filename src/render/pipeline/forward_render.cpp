/*
 * Runs a frame by handing each step to a fixed list of passes that share one context.
 * MonitorRenderBegin loads the settings and works out what each camera needs; then, camera by
 * camera, CameraRenderBegin moves the context on and CameraRender culls, sums up the needs of this
 * and later cameras and lets the passes draw. The order of the list is the order of work, so
 * lights and shadows come before the draws that use them. The list points at members of this
 * object, which must therefore stay at its address.
 */
#include "render/pipeline/forward_render.h"

#include "engine/base/log.h"
#include "render/cameras.h"
#include "render/culling/cullings.h"
#include "render/executers.h"
#include "render/features.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {

ForwardRender::ForwardRender(Ref<KelRenderPipelineAsset> asset)
    : context_(std::move(asset)),
      executeList_{
          &Executers::Instance(), &Features::Instance(), &shaderConstants_, &renderTarget_, &Cullings::Instance(),
          &forwardLight_,         &mainShadowmap_,       &earlyDrawPass_,   &depthMap_,     &drawPass_,
          &postProcessing_} {}

// The settings and the render context must be in place before the passes hear of the step, and the
// flags are collected after it. Collecting them points the context at each camera in turn;
// CameraRenderBegin sets it properly again.
void ForwardRender::MonitorRenderBegin(RenderContext& renderContext, std::span<const Ref<Camera>> cameras) {
  Cameras::SetCameras(cameras);
  context_.OnMonitorRenderBegin();
  context_.AssemblySetting();
  context_.renderContext = &renderContext;
  Deliver(ProcessStep::MonitorRenderBegin);

  attributeFlags_.clear();
  for (const Ref<Camera>& camera : cameras) {
    context_.SetCamera(camera);
    attributeFlags_.push_back(CollectAttributeFlag());
  }
}

AttributeFlag ForwardRender::CollectAttributeFlag() {
  AttributeFlag flags = postProcessing_.GetAttributeFlag(context_);
  flags |= depthMap_.GetAttributeFlag(context_);
  flags |= mainShadowmap_.GetAttributeFlag(context_);
  flags |= drawPass_.GetAttributeFlag(context_);
  flags |= Features::Instance().GetAttributeFlag(context_);
  flags |= Cullings::Instance().GetAttributeFlag(context_);
  flags |= Executers::Instance().GetAttributeFlag(context_);
  // Depth can be copied only out of the intermediate.
  if (HasAny(flags, AttributeFlag::DepthMap | AttributeFlag::IncludeTransparentDepthMap)) {
    flags |= AttributeFlag::Intermediate;
  }
  return flags;
}

void ForwardRender::CameraRenderBegin(const Ref<Camera>& camera) {
  context_.OnCameraRenderBegin();
  context_.SetCamera(camera);
  // Becomes the camera's place in attributeFlags_, 0 for the first, so cameras must come in the
  // order given to MonitorRenderBegin.
  ++context_.cameraRenderIndex;
  Cameras::SetCurrentCamera(context_);
  Deliver(ProcessStep::CameraRenderBegin);
}

void ForwardRender::CameraRender() {
  context_.renderContext->SetupCamera(*context_.camera);
  // Culling must precede the delivery, because passes such as the shadow map read its results.
  context_.cullingResults = &RenderPipelineUtil::GetCullingResults(context_, false);

  // With three cameras and index 1, the current flags are those of camera 1 and the next ones
  // those of camera 2. For the last camera the next flags are None.
  const std::span remaining = std::span(attributeFlags_).subspan(context_.cameraRenderIndex);
  context_.curCameraAtrributeFlag = remaining.front();
  context_.nextCamerasAttributeFlag = AttributeFlag::None;
  for (const AttributeFlag flags : remaining.subspan(1)) context_.nextCamerasAttributeFlag |= flags;
  context_.camerasAttributeFlag = context_.curCameraAtrributeFlag | context_.nextCamerasAttributeFlag;

  depthMap_.CalcDepthDrawMode(context_);
  Deliver(ProcessStep::CamerRender);
  earlyDrawPass_.OnCameraRenderExecuteComplete(context_);
}

void ForwardRender::Dispose() {
  // One plug-in's failure must not keep the later passes from giving back their textures.
  for (IExecute* pass : executeList_) Guarded([&] { pass->Execute(ProcessStep::PipelineDispose, context_); });
  context_.OnPipelineDispose();
}

// An exception from a pass leaves the later ones without the step and goes on to the caller.
void ForwardRender::Deliver(ProcessStep processStep) {
  for (IExecute* pass : executeList_) pass->Execute(processStep, context_);
}

}  // namespace tavrine
