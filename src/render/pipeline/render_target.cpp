/*
 * Binds targets through a stack and manages the intermediate textures that cameras of a frame
 * share. A push adds an entry and binds it; a pop removes it and binds the one below. The first
 * push of a camera is its own target, so popping the last entry ends that camera and may bring the
 * intermediate to the camera target. At the end of the monitor's rendering, Reset gives everything
 * back.
 */
#include "render/pipeline/render_target.h"

#include "render/cameras.h"
#include "render/pipeline/pipeline_context.h"
#include "render/render_textures.h"

namespace tavrine {
namespace {

constexpr std::array<std::string_view, 2> kIntermediateColorRTNames = {"IntermediateColor1", "IntermediateColor2"};

// A missing texture counts as having the default size, so the size checks below treat it like one
// of the wrong size and get a new one.
Vector2Int SizeOf(const Ref<RenderTexture>& texture) {
  return texture ? Vector2Int(texture->GetWidth(), texture->GetHeight()) : Vector2Int();
}

/// Whether the next camera draws on the same pixels as the current one, and so can take over its image.
bool NextCameraGoesOn(const PipelineContext& context) {
  // Called while the current camera is still set in the context; after the last camera there is no
  // next one, and the answer is false.
  const Ref<Camera> next = Cameras::GetActiveCamera(context.cameraRenderIndex + 1);
  return next && next->targetTexture.Get() == context.camera->targetTexture.Get() && next->rect == context.camera->rect;
}

void Copy(PipelineContext& context, std::string_view label, const TargetId& from, const TargetId& to,
          const Ref<Material>& material) {
  // Without a material, because its shader is missing, the copy is skipped and the new texture
  // does not receive the old image.
  if (material) context.Run(label, [&](CommandBuffer& commands) { commands.Blit(from, to, material); });
}

}  // namespace

RenderTarget& RenderTarget::Instance() {
  if (!impl_) throw Error("there is no render pipeline");
  return *impl_;
}

RenderTarget::~RenderTarget() {
  // A newer instance may have registered itself already, and its registration must survive the end
  // of this one.
  if (impl_ == this) impl_ = nullptr;
}

void RenderTarget::PushCamera(PipelineContext& context) {
  // This camera draws straight to the camera target, so the image of earlier cameras has to arrive
  // there first; blitted later, it would cover what this one draws.
  TryFinalBlit(context);
  PushWithCameraClear(context, TargetId::CameraTarget(), TargetId::CameraTarget());
}

void RenderTarget::PushIntermediate(PipelineContext& context) {
  const Vector2Int size = Cameras::GetCameraSize();
  const ClearFlags clear = GetClearFlag(context);
  // With a matching size the camera goes on in the same texture, over the image of the one before.
  // Otherwise the old image is copied across, unless this camera clears colour anyway.
  if (SizeOf(GetIntermediateColorRT()) != size) NextColorTexture(context, size, !HasAny(clear, ClearFlags::Color));
  ConfirmDepthTexture(context, size, RenderTextures::GetDepthBit(context), !HasAny(clear, ClearFlags::Depth));
  PushWithCameraClear(context, GetIntermediateColorRT(), intermediateDepthRt_);
}

void RenderTarget::PushWithCameraClear(PipelineContext& context, const TargetId& color, const TargetId& depth) {
  const auto clearing = [&](RenderBufferType type) {
    // Load_Store is only the starting point, as a clear drops the load of the buffer it covers. A
    // camera at index 1 that clears depth alone keeps Load_Store for colour and gets NoLoad_Store
    // for depth.
    return RenderBufferAction(type, RenderBufferActionType::Load_Store, GetClearFlag(context),
                              context.camera->backgroundColor);
  };
  PushColorAndDepthRt(context, color, depth, clearing(RenderBufferType::Color), clearing(RenderBufferType::Depth));
}

void RenderTarget::PushColorRt(PipelineContext& context, const TargetId& color, const RenderBufferAction& colorAction,
                               const RenderBufferAction& depthAction) {
  // This binds directly instead of through RevertRenderTarget, so activeColor_ still names the
  // target from before the push.
  stateStack_.push_back({color, {}});
  Bind(context, stateStack_.back(), colorAction, depthAction);
}

void RenderTarget::PushColorAndDepthRt(PipelineContext& context, const TargetId& color, const TargetId& depth,
                                       const RenderBufferAction& colorAction, const RenderBufferAction& depthAction) {
  stateStack_.push_back({color, depth});
  RevertRenderTarget(context, colorAction, depthAction);
}

void RenderTarget::Pop(PipelineContext& context) {
  if (stateStack_.empty()) return;
  // One entry left means that the camera itself is finishing. The check has to precede the pop,
  // because HasIntermediate searches the stack. If the next camera goes on with the image, the
  // blit stays pending for it.
  if (stateStack_.size() == 1 && HasIntermediate() && !NextCameraGoesOn(context)) TryFinalBlit(context);
  stateStack_.pop_back();
  RevertRenderTarget(context);
}

void RenderTarget::RevertRenderTarget(PipelineContext& context, const RenderBufferAction& colorAction,
                                      const RenderBufferAction& depthAction) {
  if (stateStack_.empty()) return;
  activeColor_ = stateStack_.back().colorRT;
  Bind(context, stateStack_.back(), colorAction, depthAction);
}

Ref<RenderTexture> RenderTarget::NextIntermediateColorRT(PipelineContext& context,
                                                         const RenderBufferAction& colorAction) {
  if (!HasIntermediate()) return nullptr;
  const Ref<RenderTexture> current = GetIntermediateColorRT();
  // HasIntermediate has found an entry, so the stack is not empty. The current intermediate is
  // replaced rather than buried, which keeps one pop per camera; any other target on top stays
  // beneath the new one.
  if (stateStack_.back().colorRT == TargetId(current)) stateStack_.pop_back();
  NextColorTexture(context, SizeOf(current), false);
  const Ref<RenderTexture> next = GetIntermediateColorRT();
  PushColorAndDepthRt(context, next, intermediateDepthRt_, colorAction, RenderBufferAction::DepthOnlyStore);
  return next;
}

bool RenderTarget::HasIntermediate() const {
  const Ref<RenderTexture> current = GetIntermediateColorRT();
  // The whole stack is searched, so the answer stays true while a pass has its own target on top.
  // A texture left over from an earlier camera does not count until this one has pushed it.
  return current && std::ranges::count(stateStack_, TargetId(current), &RenderTargetState::colorRT) > 0;
}

Ref<RenderTexture> RenderTarget::GetIntermediateColorRT() const {
  return intermediateRTIndex_ < 0 ? nullptr : intermediateColorRTs_[intermediateRTIndex_];
}

void RenderTarget::TryFinalBlit(PipelineContext& context) {
  if (intermediateRTIndex_ < 0 || !finalBlit_) return;
  // The pending blit is cleared before it runs. Should it push the camera target itself,
  // PushCamera would come back here and start it again.
  std::exchange(finalBlit_, nullptr)->BlitToBackBuffer(context, GetIntermediateColorRT());
}

// Clear mode Depth gives All for the camera at index 0 and Depth from index 1 on. Modes other than
// Nothing and Depth give All at any index.
ClearFlags RenderTarget::GetClearFlag(const PipelineContext& context) {
  const Camera::ClearMode mode = context.camera->clearMode;
  if (mode == Camera::ClearMode::Nothing) return ClearFlags::None;
  // There is no image under the first camera to keep.
  return mode == Camera::ClearMode::Depth && context.cameraRenderIndex > 0 ? ClearFlags::Depth : ClearFlags::All;
}

const TargetId& RenderTarget::WrapperTarget(CommandBuffer& commands, const TargetId& color,
                                            const RenderBufferAction& colorAction, const TargetId& depth) {
  commands.SetRenderTarget(color, depth);
  if (colorAction.GetClearFlag() != ClearFlags::None) {
    commands.ClearRenderTarget(colorAction.GetClearFlag(), colorAction.GetClearColor());
  }
  return color;
}

void RenderTarget::Bind(PipelineContext& context, const RenderTargetState& state, const RenderBufferAction& colorAction,
                        RenderBufferAction depthAction) {
  // The action was passed by value, so this changes a copy and leaves the shared constants alone.
  // It precedes the label, which is to show the adjusted action.
  depthAction.OptimizeAction(context);
  const bool hasDepth = state.depthRT.kind != TargetId::Kind::None;
  context.Run(RenderBufferAction::GetCmdName(colorAction, hasDepth ? &depthAction : nullptr),
              [&](CommandBuffer& commands) { WrapperTarget(commands, state.colorRT, colorAction, state.depthRT); });
}

void RenderTarget::NextColorTexture(PipelineContext& context, Vector2Int size, bool keepsImage) {
  const Ref<RenderTexture> old = GetIntermediateColorRT();
  // The index runs from -1 to 0, then 1, then 0 again. The new slot is thus never the old one, and
  // the copy below does not read the texture it writes.
  intermediateRTIndex_ = (intermediateRTIndex_ + 1) % 2;
  Ref<RenderTexture>& texture = intermediateColorRTs_[intermediateRTIndex_];
  if (SizeOf(texture) != size) {
    RenderTexture::ReleaseTemporary(std::exchange(texture, nullptr));
    TargetDescription description = RenderTextures::GetHDRColorRtDescriptor(context, RtDimensionSize::Full, false);
    // The size asked for replaces the descriptor's own, because a switch between the two textures
    // has to keep the size of the current one.
    description.width = size.x;
    description.height = size.y;
    texture = RenderTexture::GetTemporary(description);
    texture->SetName(kIntermediateColorRTNames[intermediateRTIndex_]);
  }
  if (!old || !keepsImage) return;
  Copy(context, "BlitInDiffIntermediateColorRT", old, texture,
       context.TryGetSharedMaterial(context.resources->builtinShaders.blit, "blit"));
}

void RenderTarget::ConfirmDepthTexture(PipelineContext& context, Vector2Int size, int depthBits, bool keepsDepth) {
  // The old texture is held until the end, since the copy still reads it, and is released only
  // after that.
  const Ref<RenderTexture> old = intermediateDepthRt_;
  if (SizeOf(old) == size && old->GetDepthBits() == depthBits) return;
  intermediateDepthRt_ = RenderTexture::GetTemporary(RenderTextures::GetDepthRtDescriptor(size, depthBits));
  intermediateDepthRt_->SetName("IntermediateDepth");
  if (old && keepsDepth) {
    Copy(context, "BlitInDiffIntermediateDepthRT", old, intermediateDepthRt_,
         context.TryGetSharedMaterial(context.resources->builtinShaders.copyDepth, "copyDepth"));
  }
  RenderTexture::ReleaseTemporary(old);
}

void RenderTarget::Execute(ProcessStep processStep, PipelineContext&) {
  if (processStep == ProcessStep::MonitorRenderEnd) Reset();
}

// A final blit that is still pending is dropped, not made. The slots are emptied as they are
// released, so the next frame does not pick up textures it no longer holds.
void RenderTarget::Reset() {
  for (Ref<RenderTexture>& texture : intermediateColorRTs_) RenderTexture::ReleaseTemporary(std::exchange(texture, {}));
  RenderTexture::ReleaseTemporary(std::exchange(intermediateDepthRt_, {}));
  intermediateRTIndex_ = -1;
  stateStack_.clear();
  activeColor_ = {};
  finalBlit_ = nullptr;
}

}  // namespace tavrine
