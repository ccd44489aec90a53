/*
 * Works through a table that holds one state for each preload step. AddPreloadStep marks a step as
 * waiting, UpdatePreloadStep picks the lowest waiting one, and Run starts the load that suits it.
 * Whatever the outcome, the load ends in the `done` it was given, which leads to
 * OnCompletePreloadStep and frees the queue for the next step.
 */
#include "boot/loader/preload_queue.h"

#include "assets/loading/asset_load_pools.h"
#include "assets/loading/warmups.h"
#include "assets/loading/webgl_pre_load.h"
#include "assets/loading/webgl_steal_load.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_steal_download.h"
#include "content/packs/webgl_lzma_bundles.h"
#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/webgl_login_log.h"
#include "engine/gfx/resources/sprite.h"
#include "ui/fonts/text_warmup.h"
#include "ui/views/ui_view_steal_load.h"

namespace tavrine {
namespace {

using Step = PreloadQueue::PreLoadStepType;

constexpr float kPollInterval = 0.05f;
constexpr int kCacheSeconds = 60;
constexpr float kTextWarmupDelay = 0.03f, kTextWarmupInterval = 0.3f;
constexpr int kLoginCgKeepAliveSeconds = 30;

/// Asking for any bundle of a pack fetches and unpacks all of it.
void LoadLzmaAndLoadAB(const std::string& lzmaName, Action done) {
  const std::string first = WebGLLzmaBundles::IsValid(lzmaName) ? WebGLLzmaBundles::GetFirstABName(lzmaName) : "";
  // An unknown pack, or one without bundles, completes the step at once instead of holding up the
  // queue.
  if (first.empty()) return done();
  WebGLLoginLog::LogStep(Format("[WebGLLoader] LoadLzmaAndLoadAB start, lzmaname = {0}", lzmaName));
  const auto loaded = [=](Ref<Bundle> bundle, WebGLLoadUtility::LoadResult) {
    WebGLLoginLog::LogStep(Format("[WebGLLoader] LoadLzmaAndLoadAB complete,  lzmaname = {0}", lzmaName));
    // The step wants the pack fetched, not a hold on this bundle, so the reference is given back.
    // After a failed load there is none, and `done` still runs.
    if (bundle) WebGLBundleCache::TryDecAssetBundleRef(first);
    done();
  };
  WebGLLoadUtility::DownloadAssetBundle(first, loaded, LoadPriority::WxSync);
}

void DownloadWithDependencies(const std::string& bundleName, Action done) {
  if (bundleName.empty()) return done();
  WebGLLoadUtility::StealDownload(
      bundleName, true, [done](const std::string&, bool) { done(); }, kCacheSeconds);
}

/// The atlas only has to reach its pool, where it stays while memory allows.
void LoadMainUIAliasAtlas(Action done) {
  // The level is read when the step runs, not when it is added. Below the threshold the step
  // completes without a load.
  if (GameState::roleLevel < WebGLAliasAtlas::aliasAtlasName_Xinshou0_Level) return done();
  const auto loaded = [done](int id, Ref<Object>) {
    AssetLoadPools::Release(id);
    done();
  };
  AssetLoadPools::LoadAsset(std::string(WebGLAliasAtlas::kMainUI.abName), std::string(SpriteAtlasPools::imageAtlasName),
                            SpriteAtlas::StaticType(), loaded, LoadPriority::WxSync, false);
}

}  // namespace

void PreloadQueue::AddPreloadStep(Step step) {
  // A step that is waiting, running, finished or cancelled stays as it is, which keeps it to one
  // run a boot.
  if (StateOf(step) == State::None) StateOf(step) = State::WaitLoad;
}

void PreloadQueue::StopPreloadStep(Step step) {
  State& state = StateOf(step);
  // The download itself is not broken off. The step just stops counting as Loading, so the next
  // one may start, and OnCompletePreloadStep ignores the late result.
  if (state == State::WaitLoad || state == State::Loading) state = State::LoadCancel;
}

void PreloadQueue::RegisterGameBaseLzmaLoadSuccCallback(Action callback) {
  gameBaseLzmaLoadSuccCallback_ = std::move(callback);
  TryCallGameBaseCallback();
}

void PreloadQueue::UpdatePreloadStep() {
  const float now = SRPTime::GetFrameTime();
  if (session_.IsStopped() || now < nextPreloadTime_) return;
  const auto waiting = std::ranges::find(preloadStepDic_, State::WaitLoad);
  if (waiting == preloadStepDic_.end() || std::ranges::count(preloadStepDic_, State::Loading) > 0) return;
  // Only a start moves the time on: after one at 10.00 s the next waits until 10.05 s, even if the
  // first completes at once.
  nextPreloadTime_ = now + kPollInterval;
  *waiting = State::Loading;
  // Loading has to be set before this call, since some steps call `done` inside Run and a
  // completion in any other state is dropped.
  Run(static_cast<Step>(waiting - preloadStepDic_.begin()));
}

void PreloadQueue::Run(Step step) {
  WebGLLoginLog::LogStep(step == Step::GameSceneAB
                             ? Format("[WebGLLoader] UpdatePreloadStep: GameSceneAB, {0}", gameSceneBundleName)
                             : Format("[WebGLLoader] UpdatePreloadStep: {0}",
                                      step == Step::MainUIAliasSpriteAtlas ? "MainUIAliasSpriteAtals" : ToText(step)));
  const Action done = session_.WhileRunning([this, step] { OnCompletePreloadStep(step); });
  switch (step) {
    case Step::LoginBaseLzma:
      return LoadLzmaAndLoadAB(WebGLLzmaBundles::loginBaseresLzma, done);
    case Step::LoginCgAB:
      return PreloadNextLoginCg(done);
    case Step::XinshouLuaLzma:
    case Step::GameLuaLzma:
      // The beginner step asks for pack 0 alone, the other for packs 0 to 3.
      return luaPacks_.Preload([done](bool) { done(); }, step == Step::XinshouLuaLzma);
    case Step::GamebaseLzma:
      return LoadLzmaAndLoadAB(WebGLLzmaBundles::gameBaseres_lzma, done);
    case Step::FontDefaultTTF:
      return DownloadWithDependencies("font_ttfs", done);
    case Step::GameAttachLzma:
      return LoadLzmaAndLoadAB(WebGLLzmaBundles::gameAttachres_lzma, done);
    case Step::MainUIAliasSpriteAtlas:
      return LoadMainUIAliasAtlas(done);
    case Step::XinshouSceneLzma:
      return LoadLzmaAndLoadAB(WebGLLzmaBundles::xinshouscene_lzma, done);
    case Step::GameSceneAB:
      return DownloadWithDependencies(gameSceneBundleName, done);
    case Step::Xinshou0Lzma:
      return LoadLzmaAndLoadAB(WebGLLzmaBundles::xinshou0_lzma, done);
    case Step::Xinshou1Lzma:
      return LoadLzmaAndLoadAB(WebGLLzmaBundles::xinshou1_lzma, done);
    case Step::StealXinshou:
      // These three are only set going here, so the step completes without waiting for what they
      // fetch.
      WebGLStealLoad::StartSteal();
      WebGLStealDownload::StartStealXinshou();
      UIViewStealLoad::StartSteal();
      return done();
    default:
      return done();
  }
}

void PreloadQueue::PreloadNextLoginCg(Action done) {
  // Checked before each cutscene, so after a cancel the current load ends and no other starts.
  if (StateOf(Step::LoginCgAB) != State::Loading || loginCgs.empty()) return done();
  const std::string bundleName = loginCgs.front();
  loginCgs.erase(loginCgs.begin());
  // For "cg/intro" this gives "intro.template". Without a slash, rfind returns npos and adding 1
  // wraps to 0, which keeps the whole name.
  const std::string assetName = bundleName.substr(bundleName.rfind('/') + 1) + ".template";
  WebGLPreLoad::LoadAsset(bundleName, assetName, SceneObject::StaticType(),
                          session_.WhileRunning([this, done] { PreloadNextLoginCg(done); }), LoadPriority::Steal,
                          kLoginCgKeepAliveSeconds, true);
}

void PreloadQueue::OnCompletePreloadStep(Step step) {
  if (StateOf(step) != State::Loading) return;
  StateOf(step) = State::LoadSucc;
  if (step == Step::FontDefaultTTF) TextWarmup::StartWarmup(kTextWarmupDelay, kTextWarmupInterval);
  TryCallGameBaseCallback();
  WebGLLoginLog::LogStep(Format("[WebGLLoader] OnCompletePreloadStep: {0}", step));
}

void PreloadQueue::TryCallGameBaseCallback() {
  for (const Step step : {Step::GamebaseLzma, Step::GameAttachLzma, Step::MainUIAliasSpriteAtlas}) {
    if (StateOf(step) != State::LoadSucc) return;
  }
  // The member is emptied before the call, so the callback runs once and may itself register
  // another.
  std::exchange(gameBaseLzmaLoadSuccCallback_, {})();
}

}  // namespace tavrine
