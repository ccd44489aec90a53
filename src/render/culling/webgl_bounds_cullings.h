#pragma once

#include <vector>

#include "core/utility/singleton.h"
#include "engine/math/geometry.h"
#include "render/execute.h"

namespace tavrine {

class IBoundsCullingObserver : public PlugIn {
 public:
  /// The box that was added with `param` became visible or hidden.
  virtual void OnCullingInvoke(bool active, int param) = 0;
  /// While this is false the observer's boxes are not tested and keep their state.
  virtual bool IsActive() = 0;
};

/// Tests many small boxes against the main camera, a bounded number in each frame, and tells their observers of
/// changes. A box counts as visible until its observer hears otherwise.
class WebGLBoundsCullings final : public IExecute, public Singleton<WebGLBoundsCullings> {
 public:
  void Initialize();
  /// Stops testing. The slots stay.
  void Dispose();
  /// Forgets every slot.
  void Clear();

  /// Returns the slot's id. Beyond `cullingNear` the box must also be larger on screen than `sizeCulling`.
  int AddCullingBounds(const Bounds& box, float cullingNear, float sizeCulling, IBoundsCullingObserver* observer,
                       int observeParam);
  /// These two ignore an id that names no slot.
  void UpdateCullingBounds(int slot, const Bounds& box, float cullingNear, float sizeCulling);
  void RemoveCullingBounds(int slot);

  void Execute(ProcessStep processStep, PipelineContext& context) override;

 private:
  struct WebGLCullingInfo {
    enum class WebGLSlotState { Free, Using };

    Bounds box;
    float cullingNear = 0, sizeCulling = 0;
    PlugInRef<IBoundsCullingObserver> cullingObserver;
    int observeParam = 0;
    WebGLSlotState slotState = WebGLSlotState::Free;
    /// What the observer last heard, or assumes.
    bool lastSyncActiveState = true;
  };

  friend Singleton;
  WebGLBoundsCullings() { Initialize(); }
  bool HasSlot(int slot) const { return slot >= 0 && slot < std::ssize(cullingInfos_); }
  bool WantsTest(int slot) const;
  void CullingInWeb(PipelineContext& context);

  std::vector<WebGLCullingInfo> cullingInfos_;
  std::vector<int> freeSlotIndices_;
  int calcCullingIndex_ = 0;
  bool isInitialized_ = false;
};

}  // namespace tavrine
