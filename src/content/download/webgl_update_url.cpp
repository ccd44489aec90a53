#include "content/download/webgl_update_url.h"

#include "content/download/webgl_load_utility.h"
#include "core/srp_time.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

constexpr int kProbeSeconds = 10;
constexpr int kProbeTries = 2;

bool LiesOn(std::string_view url, const std::string& base) { return url == base || url.starts_with(base + "/"); }

}  // namespace

void WebGLUpdateUrl::Init(std::string primary, std::string backup, Callback<void(const std::string&)> setDataCDN) {
  updateUrl1_ = std::move(primary);
  updateUrl2_ = std::move(backup);
  setDataCDNFunc_ = std::move(setDataCDN);
  SetCurUpdateUrl(updateUrl1_);
  isInit_ = true;
}

void WebGLUpdateUrl::Update() {
  if (!isInit_ || SRPTime::GetFrameTime() - kProbeSeconds <= lastUpadateTime_) return;
  lastUpadateTime_ = static_cast<int>(SRPTime::GetFrameTime());
  if (curUpdateUrl_ == updateUrl1_) return;

  const auto onAnswer = [](bool ok, const std::string&) {
    if (ok) SetCurUpdateUrl(updateUrl1_);
  };
  WebGLLoadUtility::RequestGet(Format("{0}/{1}", updateUrl1_, kHealthFile), onAnswer, kProbeTries, kProbeSeconds);
}

void WebGLUpdateUrl::OnGameStop() {
  updateUrl1_ = updateUrl2_ = curUpdateUrl_ = "";
  setDataCDNFunc_ = nullptr;
  isInit_ = false;
}

void WebGLUpdateUrl::Reset() {
  OnGameStop();
  assetVersion_.clear();
  lastUpadateTime_ = 0;
}

void WebGLUpdateUrl::SetCurUpdateUrl(const std::string& base) {
  if (base == curUpdateUrl_) return;
  curUpdateUrl_ = base;
  setDataCDNFunc_(Replace(base, "StreamingAssets/", ""));
}

void WebGLUpdateUrl::SwitchUpdateUrl(std::string_view failedUrl) {
  if (!LiesOn(failedUrl, curUpdateUrl_)) return;
  if (curUpdateUrl_ == updateUrl1_ && !updateUrl2_.empty()) {
    SetCurUpdateUrl(updateUrl2_);
  } else if (curUpdateUrl_ == updateUrl2_) {
    SetCurUpdateUrl(updateUrl1_);
  }
}

}  // namespace tavrine
