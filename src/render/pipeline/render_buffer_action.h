#pragma once

#include "engine/gfx/drawing/command_buffer.h"

namespace tavrine {

class PipelineContext;

enum class RenderBufferType { Color, Depth };
enum class RenderBufferActionType { Load_Store, Load_NoStore, NoLoad_Store, NoLoad_NoStore };

/// What happens to one attachment when it is bound: what is cleared, and whether its contents are needed before and
/// after. The latter is a hint for devices that use load and store actions; any other keeps the contents.
class RenderBufferAction {
 public:
  static const RenderBufferAction ColorLoadStore, ColorResolve, ColorOnlyStore;
  /// These clear to transparent black.
  static const RenderBufferAction ColorOnlyStoreClearColor, ColorOnlyStoreClearAll, ColorLoadStoreClearAll;
  static const RenderBufferAction DepthLoadStore, DepthResolve, DepthOnlyLoad, DepthOnlyStore;
  static const RenderBufferAction DepthNoLoadNoStore, DepthMemoryless;

  /// The pipeline asset's switch for the hints.
  static inline bool isEnableOptimize = false;

  constexpr RenderBufferAction(RenderBufferType bufferType, RenderBufferActionType actionType,
                               ClearFlags clearFlag = ClearFlags::None, const Color& clearColor = kBlack)
      : bufferType_(bufferType), actionType_(actionType) {
    AddClear(clearFlag, clearColor);
  }

  /// What is cleared is not loaded.
  constexpr void AddClear(ClearFlags clearFlag, const Color& clearColor) {
    clearFlag_ |= clearFlag;
    clearColor_ = clearColor;
    if (HasAny(clearFlag_, bufferType_ == RenderBufferType::Color ? ClearFlags::Color : ClearFlags::Depth)) {
      Drop(kNoLoad);
    }
  }
  /// Depth is not stored unless this camera or a later one reads a depth texture.
  void OptimizeAction(const PipelineContext& context);

  RenderBufferActionType GetActionType() const { return actionType_; }
  ClearFlags GetClearFlag() const { return clearFlag_; }
  const Color& GetClearColor() const { return clearColor_; }

  /// The label of a binding's command buffer. It names the hints where they are in force.
  static std::string_view GetCmdName(const RenderBufferAction& colorAction,
                                     const RenderBufferAction* depthAction = nullptr);

 private:
  static constexpr int kNoStore = 1, kNoLoad = 2;

  constexpr void Drop(int bit) {
    actionType_ = static_cast<RenderBufferActionType>(static_cast<int>(actionType_) | bit);
  }

  RenderBufferType bufferType_;
  RenderBufferActionType actionType_;
  ClearFlags clearFlag_ = ClearFlags::None;
  Color clearColor_;
};

}  // namespace tavrine
