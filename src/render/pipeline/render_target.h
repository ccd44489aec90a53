#pragma once

#include "render/execute.h"
#include "render/pipeline/render_buffer_action.h"

namespace tavrine {

/// A named texture slot, or the camera target.
struct RenderTargetHandle {
  static RenderTargetHandle CameraTarget() { return {{}, true}; }

  void Init(std::string_view name) { *this = {name}; }
  TargetId Identifier() const { return isCameraTarget ? TargetId::CameraTarget() : TargetId(id); }
  bool operator==(const RenderTargetHandle&) const = default;

  PropertyId id;
  bool isCameraTarget = false;
};

/// Brings a finished intermediate image to the camera target.
class IBlit {
 public:
  virtual ~IBlit() = default;
  virtual void BlitToBackBuffer(PipelineContext& context, const TargetId& color) = 0;
};

/// The one place where targets are bound. Whoever draws elsewhere pushes a target and pops it, which binds the one
/// below again; whoever changed the binding behind its back, by a blit for one, reverts.
///
/// Cameras that need to read their image draw into an intermediate: two colour textures used in turn and one depth
/// texture, which the cameras of a frame share. A pending final blit brings it to the camera target.
class RenderTarget final : public IExecute {
 public:
  /// The live pipeline's. Throws Error when there is none.
  static RenderTarget& Instance();

  RenderTarget() { impl_ = this; }
  ~RenderTarget() override;

  /// These two clear as the context's camera asks.
  void PushCamera(PipelineContext& context);
  void PushIntermediate(PipelineContext& context);
  /// A texture with its own depth buffer, or a depth texture alone. Only the colour action's clear counts.
  void PushColorRt(PipelineContext& context, const TargetId& color, const RenderBufferAction& colorAction,
                   const RenderBufferAction& depthAction = RenderBufferAction::DepthLoadStore);
  void PushColorAndDepthRt(PipelineContext& context, const TargetId& color, const TargetId& depth,
                           const RenderBufferAction& colorAction, const RenderBufferAction& depthAction);
  /// Makes the final blit when no later camera goes on with the intermediate. Harmless on an empty stack.
  void Pop(PipelineContext& context);
  /// Binds the top of the stack again, if there is one.
  void RevertRenderTarget(PipelineContext& context,
                          const RenderBufferAction& colorAction = RenderBufferAction::ColorLoadStore,
                          const RenderBufferAction& depthAction = RenderBufferAction::DepthLoadStore);
  /// Goes on in the other intermediate colour texture, which the caller fills, and returns it. Without HasIntermediate
  /// it does nothing and returns none.
  Ref<RenderTexture> NextIntermediateColorRT(PipelineContext& context, const RenderBufferAction& colorAction);

  /// Whether the current camera has begun to draw, and into the intermediate: only then is there an image to read.
  bool HasIntermediate() const;
  /// Whether the current camera has begun to draw, wherever to.
  bool HasTarget() const { return !stateStack_.empty(); }
  /// The colour last bound together with a depth target.
  const TargetId& GetActiveColorRT() const { return activeColor_; }
  /// None until a camera of this frame has needed them.
  Ref<RenderTexture> GetIntermediateColorRT() const;
  const Ref<RenderTexture>& GetIntermediateDepthRT() const { return intermediateDepthRt_; }
  /// Where the image of a camera that has been drawn lies now.
  TargetId GetCameraImage() const { return finalBlit_ ? TargetId(GetIntermediateColorRT()) : TargetId::CameraTarget(); }

  /// It is forgotten at the end of the frame, and must live until then.
  void SetFinalBlit(IBlit* finalBlit) { finalBlit_ = finalBlit; }
  /// Makes the pending final blit now, if there is one.
  void TryFinalBlit(PipelineContext& context);

  static ClearFlags GetClearFlag(const PipelineContext& context);
  /// Records a binding and its clear in the caller's buffer, past the stack.
  static const TargetId& WrapperTarget(CommandBuffer& commands, const TargetId& color,
                                       const RenderBufferAction& colorAction, const TargetId& depth = {});

  void Execute(ProcessStep processStep, PipelineContext& context) override;
  /// Gives back the intermediate and empties the stack.
  void Reset();

 private:
  struct RenderTargetState {
    TargetId colorRT, depthRT;
  };

  void PushWithCameraClear(PipelineContext& context, const TargetId& color, const TargetId& depth);
  static void Bind(PipelineContext& context, const RenderTargetState& state, const RenderBufferAction& colorAction,
                   RenderBufferAction depthAction);
  void NextColorTexture(PipelineContext& context, Vector2Int size, bool keepsImage);
  void ConfirmDepthTexture(PipelineContext& context, Vector2Int size, int depthBits, bool keepsDepth);

  static inline RenderTarget* impl_ = nullptr;

  std::vector<RenderTargetState> stateStack_;
  TargetId activeColor_;
  IBlit* finalBlit_ = nullptr;
  /// -1 while this frame has no intermediate.
  int intermediateRTIndex_ = -1;
  std::array<Ref<RenderTexture>, 2> intermediateColorRTs_;
  Ref<RenderTexture> intermediateDepthRt_;
};

}  // namespace tavrine
