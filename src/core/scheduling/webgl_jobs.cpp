/*
 * Runs the queued loops from a single SRPScheduler frame listener, whose handle also tells whether
 * the jobs are started.
 */
#include "core/scheduling/webgl_jobs.h"

#include "core/scheduling/srp_scheduler.h"

namespace tavrine {

void WebGLJobs::Initialize() {
  if (!handle_) handle_ = SRPScheduler::Instance().AddFrameListener([this] { Update(); });
}

void WebGLJobs::Dispose() {
  if (!handle_) return;
  SRPScheduler::Instance().RemoveFrameListener(std::exchange(handle_, {}));
  Clear();
}

void WebGLJobs::Update() {
  jobLinkedList_.ForEach([this](const std::shared_ptr<WebGLJobHandle>& job, ListHandle place) {
    // With length 10 and loopCountInFrame 4, three updates run 4, 4 and 2 indices, and the third
    // also removes the job.
    for (int i = 0; i < job->loopCountInFrame && job->curIndex < job->length; ++i) {
      job->webGLJobParallelFor->Execute(job->curIndex++);
    }
    if (job->curIndex >= job->length) jobLinkedList_.Remove(place);
  });
}

}  // namespace tavrine
