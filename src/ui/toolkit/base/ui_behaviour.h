#pragma once

#include <vector>

#include "engine/base/log.h"
#include "engine/canvas/canvas_behaviour.h"

namespace tavrine {

/// The steps of the canvas update that a queued behaviour takes part in.
enum class CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender };

/// The base of the toolkit's components.
class UIBehaviour : public CanvasBehaviour {
  TAVRINE_OBJECT(UIBehaviour, CanvasBehaviour)
 public:
  /// The bits of `registerFlag`: the queues that it waits in.
  enum Queue {
    kLayoutRebuildQueue = 0x01,
    kCanvasQueue = 0x02,
    kGraphicRebuildQueue = 0x04,
    kRectMaskQueue = 0x08,
    kMaskQueue = 0x10,
    kLayoutQueue = 0x40,
    kSelectableQueue = 0x80
  };

  bool IsActive() const { return IsActiveAndEnabled(); }

  // For those registered with CanvasUpdateRegistry.
  virtual void Rebuild(CanvasUpdate /*step*/) {}
  virtual void LayoutComplete() {}
  virtual void GraphicUpdateComplete() {}

  int registerFlag = 0;

 protected:
  UIBehaviour() = default;
};

/// The behaviours that wait for one piece of the canvas update. A bit of `registerFlag` keeps each from waiting twice.
/// Nothing is allocated once the set has grown.
template <class T, UIBehaviour::Queue kBit>
class DirtySet {
 public:
  void Add(T& behaviour) {
    if (behaviour.IsDying() || (behaviour.registerFlag & kBit)) return;
    behaviour.registerFlag |= kBit;
    waiting_.emplace_back(&behaviour);
  }
  void Remove(T& behaviour) { behaviour.registerFlag &= ~kBit; }
  bool IsEmpty() const { return waiting_.empty(); }

  /// Takes out each that waits now and calls `handle(T&)`; an exception is logged. Later requests wait for the next
  /// time.
  template <class Handle>
  void Drain(Handle handle) {
    std::vector<Ref<T>> batch = std::exchange(waiting_, std::move(spare_));
    for (const Ref<T>& behaviour : batch) {
      if (!behaviour || !(behaviour->registerFlag & kBit)) continue;
      Remove(*behaviour);
      Guarded([&] { handle(*behaviour); });
    }
    batch.clear();
    spare_ = std::move(batch);
  }

 private:
  std::vector<Ref<T>> waiting_, spare_;
};

}  // namespace tavrine
