/*
 * Turns reports from the scripts into GameState values and calls to the managers. A handler that
 * changes GameState does so before it tells the managers, because they read the new values from
 * there rather than from arguments. Shader warm-up starts with the role information and stops on
 * entering the game scene. The per-frame budgets and the sub-package download are switched
 * together around the loading view.
 */
#include "boot/webgl_game_engine_event.h"

#include "assets/loading/scene_objects.h"
#include "assets/loading/warmups.h"
#include "assets/loading/webgl_steal_load.h"
#include "assets/pools/webgl_asset_pools.h"
#include "assets/webgl_base_res.h"
#include "content/cache/webgl_disk_cache.h"
#include "content/cache/webgl_shared_buffers.h"
#include "content/download/sub_package_steal_download.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_steal_download.h"
#include "core/game_state.h"
#include "core/profiling/webgl_profiles.h"
#include "core/webgl_jsgc.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "net/base_net_client.h"
#include "ui/fonts/text_warmup.h"

namespace tavrine {
namespace {

constexpr float kShaderWarmupPause = 0.3f;

}  // namespace

// Compares the text with the ToText form of the four listed steps, so the name of a step outside
// this list changes nothing.
void WebGLGameEngineEvent::OnExcute(const std::string& action) {
  using enum GameState::LoginStepAction;
  WebGLLogs::Log(Format("[WebGLGameEngineEvent] OnExcute : {0}", action));
  for (const auto step :
       {LoginStep_OpenLoginView, LoginStep_StartGame, LoginStep_CloseLoginView, LoginStep_EnterGameScene}) {
    if (action != ToText(step)) continue;
    // Must precede OnEnterGameScene: WebGLDiskCache compares this value with
    // LoginStep_EnterGameScene and would otherwise still choose AllSave.
    GameState::loginStepAction = step;
    if (step == LoginStep_EnterGameScene) OnEnterGameScene();
  }
}

void WebGLGameEngineEvent::OnEnterGameScene() {
  WebGLDiskCache::OnEnterGameScene();
  WebGLJSGC::OnEnterGameScene();
  WebGLLoadUtility::CalcBackgroundLoadingPriority();
  ShaderWarmup::StopWarmup();
  TextWarmup::StopWarmup();
  // Runs before the pool's TryCompleteLoginLog below, so that the report lists the buffers that
  // remain and notes the ones destroyed here.
  WebGLSharedBuffers::DestroyAllUnused();
  WebGLLoginLog::TryCompleteLoginLog();
  WebGLSharedBuffers::TryCompleteLoginLog();
  WebGLProfiles::OnEnterGameScene();
}

void WebGLGameEngineEvent::OnSetNowRole(int level, int prof, int sex) {
  GameState::roleLevel = level;
  GameState::roleProf = prof;
  GameState::roleSex = sex;
}

void WebGLGameEngineEvent::OnReqRoleLogin(int level, int prof, int sex) {
  OnSetNowRole(level, prof, sex);
  WebGLLogs::Log(Format("[WebGLGameEngineEvent], OnReqRoleLogin: level={0}, prof={1}, sex={2}", level, prof, sex));
  // Level 1 or below counts as a role that still starts in the born scene; from level 2 on nothing
  // extra is preloaded.
  if (level <= 1) WebGLBaseRes::TryAddBornScenePreloadAsset(prof, sex);
}

// Brings only the level; profession and sex keep what OnSetNowRole stored.
void WebGLGameEngineEvent::OnRoleInfoAck(int level) {
  GameState::roleLevel = level;
  ShaderWarmup::StartWarmup(kShaderWarmupPause, kShaderWarmupPause);
}

void WebGLGameEngineEvent::OnRoleLevelUp(int level) {
  // Stored first because the calls without an argument depend on it. Going from 50 to 51 in the
  // game scene, for example, lets WebGLDiskCache leave AllDonotSave.
  GameState::roleLevel = level;
  WebGLStealDownload::OnRoleLevelChange();
  WebGLStealLoad::OnRoleLevelChange();
  WebGLDiskCache::OnRoleLevelChange();
  WebGLLoadUtility::CalcBackgroundLoadingPriority();
  WebGLProfiles::OnRoleLevelUp(level);
  SubPackageStealDownload::OnRoleLevelChange(level);
}

void WebGLGameEngineEvent::OnRequireGameLuaBegin() { WebGLBaseRes::StartLoadEnterGameSceneRes(); }

void WebGLGameEngineEvent::OnOpenLoadingSceneView() {
  SetUseBudgetLimits(false);
  SubPackageStealDownload::Stop();
}

void WebGLGameEngineEvent::OnCloseLoadingSceneView() {
  SetUseBudgetLimits(true);
  SubPackageStealDownload::Start();
}

void WebGLGameEngineEvent::SetUseBudgetLimits(bool isUse) {
  // Scene objects, asset pools and network processing change together, so that none stays
  // throttled behind a loading view.
  SceneObjects::isUseBudgetLimit = WebGLAssetPools::isUseBudgetLimit = isUse;
  BaseNetClient::SetUseProcessBudgetLimit(isUse);
}

void WebGLGameEngineEvent::SetIsInFullScreenView(bool isInFullScreenView) {
  GameState::isInFullScreenView = isInFullScreenView;
  WebGLLoadUtility::CalcBackgroundLoadingPriority();
}

void WebGLGameEngineEvent::OnOtherEvent(const std::string& eventName) {
  WebGLProfiles::OnOtherEvent(eventName);
  // Within this class, the download starts again only when a loading view closes.
  if (eventName == "MultiPlayerBattleField") SubPackageStealDownload::Stop();
}

void WebGLGameEngineEvent::LogStep(const std::string& step) {
  // The check comes first to spare the formatting when no timeline is being recorded.
  if (WebGLLoginLog::IsRecording()) WebGLLoginLog::LogStep(Format("[LuaLogStep] {0}", step));
}

void WebGLGameEngineEvent::OnGameStop() {
  GameState::Reset();
  // The restart may come from behind a loading view, which then never closes.
  SetUseBudgetLimits(true);
}

}  // namespace tavrine
