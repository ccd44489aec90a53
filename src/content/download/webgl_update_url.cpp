/*
 * Holds the base address for content and moves it between a primary and a backup. SwitchUpdateUrl
 * changes over after a failure, and Update probes the primary until it answers and then returns to
 * it. Init has to run before Update does anything.
 */
#include "content/download/webgl_update_url.h"

#include "content/download/webgl_load_utility.h"
#include "core/srp_time.h"
#include "engine/base/text.h"

namespace tavrine {

WebGLUpdateUrl::State WebGLUpdateUrl::state_;
WebGLUpdateUrl::Kept WebGLUpdateUrl::kept_;

namespace {

constexpr int kProbeSeconds = 10;
constexpr int kProbeTries = 2;

bool LiesOn(std::string_view url, const std::string& base) { return url == base || url.starts_with(base + "/"); }

}  // namespace

void WebGLUpdateUrl::Init(std::string primary, std::string backup, Callback<void(const std::string&)> setDataCDN) {
  state_.updateUrl1 = std::move(primary);
  state_.updateUrl2 = std::move(backup);
  state_.setDataCDNFunc = std::move(setDataCDN);
  // Calls the function stored just above, so that has to be set first.
  SetCurUpdateUrl(state_.updateUrl1);
  state_.isInit = true;
}

void WebGLUpdateUrl::Update() {
  // With a last probe at 100, a frame at 110 still returns and one at 110.5 goes on.
  if (!state_.isInit || SRPTime::GetFrameTime() - kProbeSeconds <= kept_.lastUpadateTime) return;
  kept_.lastUpadateTime = static_cast<int>(SRPTime::GetFrameTime());
  if (state_.curUpdateUrl == state_.updateUrl1) return;

  const auto onAnswer = [](bool ok, const std::string&) {
    if (ok) SetCurUpdateUrl(state_.updateUrl1);
  };
  WebGLLoadUtility::RequestGet(Format("{0}/{1}", state_.updateUrl1, kHealthFile), onAnswer, kProbeTries, kProbeSeconds);
}

void WebGLUpdateUrl::OnGameStop() { state_ = {}; }

void WebGLUpdateUrl::Reset() {
  OnGameStop();
  kept_ = {};
}

void WebGLUpdateUrl::SetCurUpdateUrl(const std::string& base) {
  if (base == state_.curUpdateUrl) return;
  state_.curUpdateUrl = base;
  state_.setDataCDNFunc(Replace(base, "StreamingAssets/", ""));
}

void WebGLUpdateUrl::SwitchUpdateUrl(std::string_view failedUrl) {
  // Several downloads may fail on the same base. The first failure switches, and the later ones no
  // longer match the current base, so they do not switch back.
  if (!LiesOn(failedUrl, state_.curUpdateUrl)) return;
  if (state_.curUpdateUrl == state_.updateUrl1 && !state_.updateUrl2.empty()) {
    SetCurUpdateUrl(state_.updateUrl2);
  } else if (state_.curUpdateUrl == state_.updateUrl2) {
    SetCurUpdateUrl(state_.updateUrl1);
  }
}

}  // namespace tavrine
