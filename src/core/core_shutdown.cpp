#include "core/game_state.h"
#include "core/query_answer.h"
#include "core/scheduling/scheduler.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "core/webgl_memory.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

/// Leaves the core services as they were at launch, so that a process can start the client again.
const FrameHook shutdown(FramePhase::Shutdown, [] {
  SRPScheduler::Instance().Clear();
  Scheduler::Clear();
  SRPTime::Update();
  WebGLLogs::OnGameStop();
  WebGLLoginLog::OnGameStop();
  WebGLMemory::OnGameStop();
  GameState::Reset();
  QueryAnswer::current = nullptr;
  SystemInfos::SetIsAssetBundle(false);
  SystemInfos::SetIsDebugMode(false);
  SystemInfos::SetIsOpenProfile(false);
});

}  // namespace
}  // namespace tavrine
