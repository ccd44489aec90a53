/*
 * Start puts each operation in one shared list that keeps it alive until the frame's load step
 * takes it out and finishes it.
 */
#include "engine/scene/async_operation.h"

#include "engine/base/log.h"
#include "engine/base/safe_list.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

SafeList<std::shared_ptr<AsyncOperation>> pending;

}  // namespace

void engine_steps::FinishedLoads() {
  pending.ForEach([](const auto& operation, ListHandle entry) {
    pending.Remove(entry);
    operation->Finish();
  });
}

void engine_steps::DropLoads() { pending.Clear(); }

void AsyncOperation::Start(Action work) {
  work_ = std::move(work);
  pending.Add(shared_from_this());
}

void AsyncOperation::Finish() {
  // Empty if Finish was already called by hand; the list's later call then does nothing.
  if (!work_) return;
  Guarded(std::exchange(work_, {}));
  isDone = true;
  Guarded([&] { std::exchange(completed, {})(shared_from_this()); });
}

}  // namespace tavrine
