#pragma once

#include <memory>

#include "engine/base/callback.h"

namespace tavrine {

/// Work that the engine finishes at the start of a later frame.
struct AsyncOperation : std::enable_shared_from_this<AsyncOperation> {
  /// Runs `work` at the start of the next frame and then completes, also if that failed.
  void Start(Action work);
  /// Does the work now, unless it is done.
  void Finish();
  virtual ~AsyncOperation() = default;

  bool isDone = false;
  Callback<void(std::shared_ptr<AsyncOperation>)> completed;

 private:
  Action work_;
};

}  // namespace tavrine
