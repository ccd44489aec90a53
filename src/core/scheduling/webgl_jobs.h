#pragma once

#include <memory>

#include "core/utility/singleton.h"
#include "engine/base/safe_list.h"

namespace tavrine {

/// The body of a loop that WebGLJobs spreads over frames. It runs on the main thread, once for each index, in order.
class IWebGLJobParallelFor {
 public:
  virtual ~IWebGLJobParallelFor() = default;
  virtual void Execute(int index) = 0;
};

/// One loop: the indices from `curIndex` up to `length`, `loopCountInFrame` of them in each update.
struct WebGLJobHandle {
  std::shared_ptr<IWebGLJobParallelFor> webGLJobParallelFor;
  int curIndex = 0;
  int length = 0;
  int loopCountInFrame = 1;
};

/// Spreads loops over frames, a slice of each in every update of the engine scheduler.
class WebGLJobs : public Singleton<WebGLJobs> {
 public:
  void Initialize();
  void Dispose();

  /// The loop ends by itself after its last index; Clear drops every loop.
  void Add(WebGLJobHandle job) { jobLinkedList_.Add(std::make_shared<WebGLJobHandle>(std::move(job))); }
  void Clear() { jobLinkedList_.Clear(); }

 private:
  void Update();

  ListHandle handle_;
  SafeList<std::shared_ptr<WebGLJobHandle>> jobLinkedList_;
};

}  // namespace tavrine
