/*
 * Drives the boot through a table with one state for each step. StartLoad sets the first step
 * waiting, UpdateLoadStep starts whatever waits, and OnLoadStepSuccess sets the next one waiting,
 * until the last success or the first failure calls the completion. The three pack steps share
 * LoadPack, which takes their differences from a PackStep. They rely on the order: the asset
 * version must be known before a pack's address is built, and the init config must be read before
 * the Lua packs are listed.
 */
#include "boot/loader/webgl_loader.h"

#include "boot/loader/report_mgr.h"
#include "boot/loader/settings_assets.h"
#include "boot/loader/startup_flags.h"
#include "content/cache/webgl_load_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_init_cfg_lzma_bundle.h"
#include "content/packs/webgl_lzma_bundles.h"
#include "core/srp_time.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_local_prefs.h"

namespace tavrine {
namespace {

using Step = WebGLLoader::LoadStepType;

constexpr float kFirstPollDelay = 0.1f;
constexpr float kPollInterval = 0.01f;

/// The ids under which the operators hear of a step; 0 is not reported.
struct ReportIds {
  int start, fail, success;
};

// Indexed by LoadStepType, so the rows must keep the order of that enum. InitCfgLzma, number 3,
// reports 9005 when it starts, while the steps with empty rows report nothing.
constexpr ReportIds kReportIds[] = {{0, 9001, 9000}, {}, {}, {9005, 9006, 9007}, {}, {9008, 9009, 9010}};

void Report(Step step, int ReportIds::*event) {
  if (const int id = kReportIds[static_cast<int>(step)].*event) ReportMgr::Step(id);
}

}  // namespace

void WebGLLoader::StartLoad(LoadParams params, Progress progress, Completion complete) {
  loadResult_ = {.isLoading = true};
  loadParams_ = std::move(params);
  loadProgressCallback_ = std::move(progress);
  loadCompeteCallback_ = std::move(complete);
  session_.isOpenProfile = loadParams_.isOpenProfile;
  QueryAnswer::current = nullptr;
  StateOf(Step::QueryUrl) = State::WaitLoad;
  nextLoadTime_ = SRPTime::GetFrameTime() + kFirstPollDelay;
  WebGLLoginLog::LogStep("[WebGLLoader] StartLoad");
}

void WebGLLoader::StopLoad() {
  // Flags left behind would tell a later boot that the page had fetched packs for it.
  for (const char* key : startup_flags::kAll) WebGLLocalPrefs::DeleteKey(key);
  session_.Stop();
  loadResult_.isLoading = false;
  loadProgressCallback_ = {};
  loadCompeteCallback_ = {};
  QueryAnswer::current = nullptr;
}

void WebGLLoader::UpdatePreloads() {
  preloads_.UpdatePreloadStep();
  luaPacks_.Update();
}

void WebGLLoader::UpdateLoadStep() {
  const float now = SRPTime::GetFrameTime();
  if (!loadResult_.isLoading || now < nextLoadTime_) return;
  nextLoadTime_ = now + kPollInterval;
  // The other two steps follow from the query's answer.
  if (StateOf(Step::QueryUrl) == State::WaitLoad) return RequestQueryUrl();
  for (const Step step : {Step::InitCfgLzma, Step::InitResLzma, Step::LoginLuaLzma}) {
    if (StateOf(step) == State::WaitLoad) return LoadPack(GetPackStep(step));
  }
}

void WebGLLoader::OnLoadStepStart(Step step) {
  StateOf(step) = State::Loading;
  WebGLLoginLog::LogStep(Format("[WebGLLoader] OnLoadStepStart: {0}", step));
  Report(step, &ReportIds::start);
}

void WebGLLoader::OnLoadStepSuccess(Step step) {
  // A result that arrives after the boot has ended must not move the table or call back again.
  if (!loadResult_.isLoading) return;
  WebGLLoginLog::LogStep(Format("[WebGLLoader] OnLoadStepSuccess: {0}, {1}", step, 1));
  // InitCfgLzma, 3, leads to InitResLzma, 4. LoginLuaLzma, 5, leads to Max, which has no slot in
  // the table and means that the boot is done.
  const auto next = static_cast<Step>(static_cast<int>(step) + 1);
  StateOf(step) = State::LoadSucc;
  if (next != Step::Max) StateOf(next) = State::WaitLoad;
  Report(step, &ReportIds::success);
  loadProgressCallback_(step, 1);
  if (next != Step::Max) return;

  preloads_.AddPreloadStep(PreloadQueue::PreLoadStepType::LoginBaseLzma);
  preloads_.AddPreloadStep(PreloadQueue::PreLoadStepType::XinshouLuaLzma);
  // Gives the first preload its chance to start now, before the completion hands over to the
  // scripts, rather than at the next UpdatePreloads.
  preloads_.UpdatePreloadStep();
  WebGLLoadUtility::FlushWxSyncReqDownload();
  WebGLLoginLog::LogStep("[WebGLLoader] OnAllSucc!");
  // Set before the callback, so that code it runs sees a finished boot in GetLoadResult.
  loadResult_ = {.isSucc = true};
  loadCompeteCallback_(loadResult_);
}

void WebGLLoader::OnLoadFail(Step step, std::string reason, const std::string& url) {
  if (!loadResult_.isLoading) return;
  // The reason is for the player, and says neither.
  WebGLLogs::LogError(Format("[WebGLLoader] OnLoadFail: {0}, {1}", step, url));
  // The state stays LoadFail, which is how GetCurrentStep still names the failed step and
  // HasFailed answers true.
  StateOf(step) = State::LoadFail;
  Report(step, &ReportIds::fail);
  loadResult_ = {.failedReason = std::move(reason)};
  loadCompeteCallback_(loadResult_);
}

WebGLLoader::LoadStepType WebGLLoader::GetCurrentStep() const {
  // When every step has succeeded, the search ends at the array's end, whose distance from the
  // start is 6, the value of Max.
  const auto found = std::ranges::find_if(loadStepDic_, [](State state) { return state != State::LoadSucc; });
  return static_cast<Step>(found - loadStepDic_.begin());
}

bool WebGLLoader::HasFailed() const { return std::ranges::find(loadStepDic_, State::LoadFail) != loadStepDic_.end(); }

WebGLLoader::PackStep WebGLLoader::GetPackStep(Step step) const {
  if (step == Step::InitCfgLzma) {
    return {step,
            std::string(WebGLInitCfgLzmaBundle::kLzmaName),
            startup_flags::kPageHasInitCfg,
            "[WebGLLoader] LoadInitCfg, Start {0}",
            "[WebGLLoader] LoadInitCfg Success {0}  {1} ",
            "[WebGLLoader] LoadInitCfg Fail {0}",
            &WebGLLoader::ReadInitCfg};
  }
  if (step == Step::InitResLzma) {
    return {step,
            WebGLLzmaBundles::initResLzma,
            startup_flags::kPageHasInitRes,
            nullptr,
            "[WebGLLoader] LoadInitLzmaBundle Success {0}  {1} ",
            "[WebGLLoader] LoadInitResLzmaBundle Fail {0}",
            &WebGLLoader::ReadInitRes};
  }
  // The last of the three steps that UpdateLoadStep passes in. Its file name comes from the
  // session, while the other two use fixed names.
  return {step,
          session_.GetServedName(LuaBundleLoader::kLoginLuaLzmaName),
          startup_flags::kPageHasLoginLua,
          nullptr,
          nullptr,
          "[WebGLLoader] LoadLoginLuaLzma Fail {0}",
          &WebGLLoader::ReadLoginLua};
}

void WebGLLoader::LoadPack(const PackStep& pack) {
  // The page is still fetching this pack. The step stays in WaitLoad, so UpdateLoadStep comes back
  // here at each poll until the page sets the pack's flag.
  if (WebGLChannelAgent::IsWeixin() && WebGLLocalPrefs::HasKey(startup_flags::kPagePreloads) &&
      !WebGLLocalPrefs::HasKey(pack.pageEndFlagKey)) {
    return;
  }
  // A retry from another base arrives here in Loading, and must not report a second start.
  if (StateOf(pack.step) == State::WaitLoad) OnLoadStepStart(pack.step);

  const std::string base = WebGLUpdateUrl::GetUpdateUrl();
  // Also the name under which the pack is dropped from the cache on failure, so both uses must
  // share this one string.
  const std::string fileName = pack.name + "_" + assetVersion_;
  const std::string url = base + "/" + fileName;
  if (pack.startLine) WebGLLogs::Log(Format(pack.startLine, url));

  const auto read = [=, this](WebGLSharedBuffers::Buffer buffer) {
    // Taken first, because the buffer is moved into the reader on the next line.
    const int length = buffer->length;
    if (!(this->*pack.read)(std::move(buffer), fileName)) return false;
    if (pack.successLine) WebGLLogs::Log(Format(pack.successLine, url, length));
    return true;
  };
  const auto complete = [=, this](bool ok) {
    // Starts the whole pack over, with the address built anew from the base now in use. `base` is
    // captured so that the session is told which one failed, and the retries end once it returns
    // false.
    if (!ok && session_.SwitchAwayFrom(base)) return LoadPack(pack);
    // The init resources count as loaded only when their settings reach their owners. If that
    // fails, no other base is tried, since the download itself went well.
    if (ok && (pack.step != Step::InitResLzma || TryLoadAssets())) return OnLoadStepSuccess(pack.step);
    // A cached pack that lacks what the client needs would fail every later boot too.
    WebGLLoadCache::DeleteCacheFile(fileName);
    WebGLLogs::LogError(Format(pack.failLine, url));
    OnLoadFail(pack.step, "", url);
  };
  WebGLLoadUtility::RequestAndReadLzma(url, session_.WhileRunning(read), session_.WhileRunning(complete),
                                       LoadSession::kTryCount, LoadSession::kTimeout);
}

bool WebGLLoader::ReadInitCfg(WebGLSharedBuffers::Buffer buffer, const std::string& fileName) {
  const std::string name(WebGLInitCfgLzmaBundle::kLzmaName);
  if (!WebGLInitCfgLzmaBundle::ReadLzma(name, assetVersion_, std::move(buffer), fileName)) return false;
  // Has to follow the read, because the packs' names come from the manifest that this pack brings.
  luaPacks_.CreateLuaAssetBundleItems();
  return true;
}

bool WebGLLoader::ReadInitRes(WebGLSharedBuffers::Buffer buffer, const std::string& fileName) {
  return WebGLLzmaBundles::ReadLzmaAndLoadAB(WebGLLzmaBundles::initResLzma, assetVersion_, std::move(buffer), fileName);
}

bool WebGLLoader::ReadLoginLua(WebGLSharedBuffers::Buffer buffer, const std::string& fileName) {
  const std::string name(LuaBundleLoader::kLoginLuaLzmaName);
  const auto bundle =
      WebGLLuaLzmaBundles::ReadLzma(name, assetVersion_, std::move(buffer), fileName, false, !session_.isOpenProfile);
  // Registered under the plain name, not the served one used for the download. A null bundle is
  // not added, and the false result marks the read as failed.
  if (bundle) luaBundleLoader_.TryAddLuaBundle(name, bundle);
  return bundle != nullptr;
}

}  // namespace tavrine
