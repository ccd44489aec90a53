#include "boot/loader/lua_pack_pipeline.h"

#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace tavrine {

void LuaPackPipeline::CreateLuaAssetBundleItems() {
  const auto& listed = WebGLAssetBundleManifest::luaAbList;
  luaBundleItemList_.clear();
  for (const std::string_view name : {LuaBundleLoader::kXinshouLuaLzmaName, LuaBundleLoader::kMiscLuaLzmaName,
                                      LuaBundleLoader::kGameCfgLuaLzmaName, LuaBundleLoader::kGameLuaLzmaName}) {
    const auto entry = std::ranges::find(listed, name, &WebGLAssetBundleManifest::LuaAssetBundleItem::name);
    luaBundleItemList_.push_back(entry == listed.end() ? Pack{name, "", Pack::State::LoadFail}
                                                       : Pack{name, entry->md5, Pack::State::WaitLoad});
  }
}

void LuaPackPipeline::LoadLuaLzmaBundles(Progress progress, Completion complete, bool isXinshou) {
  StartDownload(download_, {GetTarget(isXinshou), std::move(progress), std::move(complete)});
}

void LuaPackPipeline::Preload(Completion complete, bool isXinshou) {
  StartDownload(preload_, {GetTarget(isXinshou), {}, std::move(complete)});
}

void LuaPackPipeline::DeCompressLuaLzmaBundles(Progress progress, Completion complete, bool isXinshou) {
  decompress_ = {GetTarget(isXinshou), std::move(progress), std::move(complete)};
  if (decompress_.target < decompressLuaLzmaIndex_) return Advance(decompress_, decompressLuaLzmaIndex_);
  WebGLLoginLog::LogStep("[WebGLLoader] DeCompressLuaLzmaBundles");
  TryUpdateDecompress();
}

void LuaPackPipeline::Update() {
  TryUpdateLoadLuaLzmaBundle();
  TryUpdateDecompress();
}

void LuaPackPipeline::StartDownload(Request& slot, Request request) {
  slot = std::move(request);
  if (luaBundleItemList_.empty()) return Fail(slot);
  if (slot.target < loadLuaBundleIndex_) return Advance(slot, loadLuaBundleIndex_);
  WebGLLoginLog::LogStep(slot.target == 0 ? "[WebGLLoader] LoadXinshouLuaLzmaBundles"
                                          : "[WebGLLoader] LoadGameLuaLzmaBundles");
  TryUpdateLoadLuaLzmaBundle();
}

void LuaPackPipeline::TryUpdateLoadLuaLzmaBundle() {
  const int target = std::max(download_.target, preload_.target);
  if (session_.IsStopped() || target < loadLuaBundleIndex_) return;
  Pack& pack = luaBundleItemList_[loadLuaBundleIndex_];
  if (pack.state == Pack::State::LoadFail) {
    Fail(preload_);
    return Fail(download_);
  }
  if (pack.state != Pack::State::WaitLoad) return;

  pack.state = Pack::State::Loading;
  const std::string abName = session_.GetServedName(pack.name);
  const std::string base = WebGLUpdateUrl::GetUpdateUrl();
  WebGLLoginLog::LogStep(
      Format("[WebGLLoader] LuaLzmaBundles load start: {0}, {1}, {2}", abName, target, loadLuaBundleIndex_));
  // A profiling build has other bytes under the same md5.
  WebGLLoadUtility::RequestGetLzma(
      Format("{0}/{1}_{2}", base, abName, pack.md5),
      session_.WhileRunning([this, base](bool ok, WebGLSharedBuffers::Buffer buffer) { OnFetched(base, ok, buffer); }),
      LoadSession::kTryCount, LoadSession::kTimeout, true, session_.isOpenProfile ? "" : pack.md5);
}

void LuaPackPipeline::OnFetched(const std::string& base, bool ok, WebGLSharedBuffers::Buffer buffer) {
  Pack& pack = luaBundleItemList_[loadLuaBundleIndex_];
  const std::string abName = session_.GetServedName(pack.name);
  if (!ok) {
    if (buffer) WebGLSharedBuffers::Release(std::move(buffer), WebGLSharedBuffers::DestroyType::Immediate);
    pack.state = session_.SwitchAwayFrom(base) ? Pack::State::WaitLoad : Pack::State::LoadFail;
    if (pack.state == Pack::State::WaitLoad) return;
    WebGLLogs::LogError(Format("[WebGLLoader] TryUpdateLoadLuaLzmaBundle Fail {0}  {1}", abName, pack.md5));
    return TryUpdateLoadLuaLzmaBundle();
  }
  WebGLLoginLog::LogStep(Format("[WebGLLoader] LuaLzmaBundles load complete: {0}, {1}, {2}", abName,
                                std::max(download_.target, preload_.target), loadLuaBundleIndex_));
  pack.sharedBuffer = std::move(buffer);
  pack.state = Pack::State::LoadSucc;
  const int done = ++loadLuaBundleIndex_;
  Advance(preload_, done);
  Advance(download_, done);
}

void LuaPackPipeline::TryUpdateDecompress() {
  if (session_.IsStopped() || decompress_.target < decompressLuaLzmaIndex_) return;
  if (luaBundleItemList_.empty()) return Fail(decompress_);
  Pack& pack = luaBundleItemList_[decompressLuaLzmaIndex_];
  // Unpacking runs scripts, which may ask again meanwhile.
  if (pack.state == Pack::State::DecompressEnd) return;
  if (pack.state != Pack::State::LoadSucc || !Unpack(pack)) return Fail(decompress_);
  if (++decompressLuaLzmaIndex_ > decompress_.target) {
    WebGLLoginLog::LogStep("[WebGLLoader] AllLuaLzmaBundles decompress complete");
  }
  Advance(decompress_, decompressLuaLzmaIndex_);
}

bool LuaPackPipeline::Unpack(Pack& pack) {
  const bool isProfile = session_.isOpenProfile;
  const std::string abName = session_.GetServedName(pack.name);
  const auto bundle =
      WebGLLuaLzmaBundles::ReadLzma(abName, pack.md5, std::move(pack.sharedBuffer), abName + "_" + pack.md5,
                                    isProfile || pack.name == LuaBundleLoader::kMiscLuaLzmaName, !isProfile);
  pack.state = bundle ? Pack::State::DecompressEnd : Pack::State::LoadFail;
  if (!bundle) return false;
  luaBundleLoader_.TryAddLuaBundle(pack.name, bundle);
  if (abName != LuaBundleLoader::kGameCfgLuaLzmaName) return true;

  // The configuration tables are all wanted, and reading them now lets their buffer go.
  const float start = Time::GetRealtimeSinceStartup();
  const std::vector<std::string> luaNames = bundle->GetAllAssetNames();
  for (const std::string& luaName : luaNames) luaBundleLoader_.RequireLuaFile(luaName);
  WebGLLoginLog::LogStep(Format("[WebGLLoader] RequireAllLuaFiles: {0}, Count:{1}, Cost:{2}", abName, luaNames.size(),
                                Time::GetRealtimeSinceStartup() - start));
  if (!session_.IsStopped()) luaBundleLoader_.ReleaseLuaAbBuffer(abName, WebGLSharedBuffers::DestroyType::Delay);
  return true;
}

void LuaPackPipeline::Advance(Request& request, int done) {
  if (request.target < 0 || session_.IsStopped()) return;
  const bool isLast = done > request.target;
  const Request told = isLast ? std::exchange(request, {}) : request;
  Guarded([&] { told.progress(isLast ? 1.f : static_cast<float>(done) / (told.target + 1)); });
  if (isLast && !session_.IsStopped()) told.complete(true);
}

void LuaPackPipeline::Fail(Request& request) {
  if (!session_.IsStopped()) std::exchange(request, {}).complete(false);
}

}  // namespace tavrine
