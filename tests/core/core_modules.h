#pragma once

#include "core/scheduling/srp_scheduler.h"
#include "core/scheduling/webgl_jobs.h"
#include "core/srp_engine.h"

namespace tavrine {

/// Starts and disposes the core's own modules of the engine layer, the scheduler and then the jobs, as the boot's
/// declaration does with all of them, so that the core's tests need no boot.
struct CoreEngineModules {
  CoreEngineModules() {
    SRPEngine::startModules = [] {
      SRPScheduler::Instance().Initialize();
      WebGLJobs::Instance().Initialize();
    };
    SRPEngine::disposeModules = [] {
      WebGLJobs::Instance().Dispose();
      SRPScheduler::Instance().Dispose();
    };
  }
  ~CoreEngineModules() { SRPEngine::startModules = SRPEngine::disposeModules = nullptr; }
};

}  // namespace tavrine
