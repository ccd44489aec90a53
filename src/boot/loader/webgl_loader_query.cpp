// The first three boot steps: the query, the app update and the content's version.

#include "boot/loader/decode_utility.h"
#include "boot/loader/startup_flags.h"
#include "boot/loader/webgl_loader.h"
#include "content/cache/webgl_load_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/webgl_logs.h"
#include "engine/base/application.h"
#include "engine/base/text.h"
#include "engine/math/random.h"
#include "host/bridge/device_tools.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_local_prefs.h"

namespace tavrine {
namespace {

using Step = WebGLLoader::LoadStepType;

constexpr int kQueryTimeout = 15;
/// Far above any real answer; past it a try fails, so that a broken or hostile network cannot take the memory.
constexpr size_t kMaxAnswerBytes = size_t{1} << 20;
/// How much of the answer's text a reason or a line quotes at most: with its length, it fits the message box.
constexpr size_t kQuotedBytes = 160;

std::string Quote(std::string_view answerText) { return Abridge(answerText, kQuotedBytes); }

/// Why the boot cannot go on with this answer, if it cannot.
std::optional<std::string> FindRefusal(const QueryAnswer* answer, const std::string& text) {
  // A null answer has to be caught first, because the checks below read through the pointer.
  if (!answer) return "Query解析失败";
  // The ban is tested before the address, so a blocked player is told about it even when the
  // answer also lacks update_url. An IP in the message wins over a device, and with neither of
  // them the plain device text is shown.
  if (answer->GetText({"ret"}) == "login block") {
    const std::string ip = answer->GetText({"msg", "ip"});
    const std::string device = answer->GetText({"msg", "device"});
    if (!ip.empty()) return Format("IP已被封禁：{0}", Quote(ip));
    return device.empty() ? "您的设备已被封禁" : Format("您的设备已被封禁,设备为:{0}", Quote(device));
  }
  if (!answer->FindText({"param_list", "update_url"})) return Format("更新url获取失败：{0}", Quote(text));
  return std::nullopt;
}

/// Versions compare as their digits read without the dots, which is how the services number them.
int ParseAppVersion(std::string_view version) {
  // "1.4.2" is read as 142 and "1.10.0" as 1100. Text that is not a whole number once the dots are
  // gone throws, which CheckPkgVertion turns into a boot without an update.
  const auto number = ParseNumber<int>(Trim(Replace(version, ".", "")));
  if (!number) throw Error("\"{0}\" is not a version", version);
  return *number;
}

/// The record for the device's updater. The answer's texts keep their JSON escapes, so they go in as they are.
std::string MakeUpdateApkData(const QueryAnswer& answer) {
  const auto optional = [&](std::string_view key) { return answer.GetText({"version_info", "package_info", key}); };
  // A missing url, md5 or version throws before the updater is called; name, desc and msg do not
  // stop the update.
  const auto required = [&](std::string_view key) {
    const auto text = answer.FindText({"version_info", "package_info", key});
    if (!text) throw Error("the package has no {0}", key);
    return *text;
  };
  const auto* size = answer.GetRoot().GetValue<JsonNumber>({"version_info", "package_info", "size"});
  if (!size) throw Error("the package's size is not a number");
  // Doubled braces are literal ones to Format. {5} stands without quotes because the size is
  // written as a JSON number.
  return Format(R"({{"ApkUrl":"{0}","ApkMD5":"{1}","ApkVersion":"{2}","ApkName":"{3}","ApkDesc":"{4}",)"
                R"("ApkSize":{5},"Msg":"{6}","ClearCache":false}})",
                required("url"), required("md5"), required("version"), optional("name"), optional("desc"),
                Saturate(size->value), optional("msg"));
}

/// A content version is a name, an underscore and anything.
bool IsVersion(std::string_view text) { return Contains(text, "_") && !text.starts_with('_'); }

}  // namespace

void WebGLLoader::RequestQueryUrl() {
  const auto& urls = loadParams_.queryUrls;
  const bool isAudit = !loadParams_.auditQueryUrl.empty();
  // An audit address replaces the whole list. The index is used only on a list that has entries;
  // with neither an audit address nor a list, the url is empty.
  const std::string url = isAudit || urls.empty() ? loadParams_.auditQueryUrl : urls[curQueryUrlIndex_];

  const bool hasPageAsked =
      WebGLChannelAgent::IsWeixin() && WebGLLocalPrefs::GetInt(startup_flags::kPageAskedQuery, 0) == 1;
  const std::string pageAnswer = hasPageAsked ? WebGLLocalPrefs::GetString(startup_flags::kPageQueryAnswer, "") : "";
  // The page has asked but its answer is not stored yet. Leaving here, before the step is started
  // or a request sent, lets a later call look again.
  if (hasPageAsked && pageAnswer.empty()) return;

  WebGLLogs::LogError(Format("[WebGLLoader] RequestQueryUrl, Start {0}", url));
  OnLoadStepStart(Step::QueryUrl);
  if (hasPageAsked) {
    // The stored answer is used up by this boot attempt. It then takes the same path as a
    // downloaded one, with ok set, so decoding and refusal apply to it as well.
    WebGLLocalPrefs::DeleteKey(startup_flags::kPageQueryAnswer);
    return OnQueryRequestCallback(url, true, pageAnswer);
  }
  WebGLLocalPrefs::SetInt(startup_flags::kClientAskedQuery, 1);
  // The url is captured by value, since the callback can run after this method has returned.
  const auto answered = [=, this](bool ok, const std::string& text) { OnQueryRequestCallback(url, ok, text); };
  WebGLLoadUtility::RequestGet(url, session_.WhileRunning(answered), LoadSession::kTryCount, kQueryTimeout,
                               kMaxAnswerBytes);
}

void WebGLLoader::OnQueryRequestCallback(const std::string& url, bool ok, const std::string& text) {
  const bool isAudit = !loadParams_.auditQueryUrl.empty();
  if (!ok) {
    // With three addresses, failures move the index from 0 to 1 to 2, and the third failure makes
    // it 3, which ends the boot. An audit run has a single address, so its index stays put and the
    // first reported failure is final.
    if (!isAudit && ++curQueryUrlIndex_ < loadParams_.queryUrls.size()) return RequestQueryUrl();
    WebGLLogs::LogError(Format("[WebGLLoader] RequestQueryUrl Fail {0}", url));
    return OnLoadFail(Step::QueryUrl, "连接服务器失败", url);
  }

  // An audit answer is unwrapped from the outside in: base64 with the key first, then the URL
  // escapes. Parsing must see the result, not the raw text.
  queryContent_ = isAudit ? DecodeUtility::UrlDecode(DecodeUtility::DecodeBase64(text, loadParams_.auditKey)) : text;
  // The answer is published before it is checked, so current is null after text that cannot be
  // parsed. The loading view reads its audit switch from there.
  const auto answer = QueryAnswer::current = QueryAnswer::Parse(queryContent_);
  if (const auto refusal = FindRefusal(answer.get(), queryContent_)) return OnLoadFail(Step::QueryUrl, *refusal, url);
  OnLoadStepSuccess(Step::QueryUrl);

  const AppUpdate update = CheckPkgVertion(*answer);
  if (update == AppUpdate::Refused) return OnLoadFail(Step::ApkUpdate, "执行换包失败", url);
  OnLoadStepSuccess(Step::ApkUpdate);
  // The device's updater has the player now, so the boot stops here without a failure and without
  // touching any content.
  if (update == AppUpdate::TakenOver) return;

  // This has to come before SettleVersion, which may fetch version.txt from the base that is set
  // here.
  UseContentBases(*answer);
  WebGLAssetBundleManifest::Clear();
  WebGLLoadCache::Initialize();
  WebGLLoadUtility::Initialize(answer->GetText({"param_list", "client_ip"}));
  saveFallbackUrlCallback(answer->GetRoot().GetArrayValue({"param_list", "fallback_url"}));
  SettleVersion(url, answer->GetText({"version_info", "assets_info", "version"}));
}

WebGLLoader::AppUpdate WebGLLoader::CheckPkgVertion(const QueryAnswer& answer) const {
  // An absent flag counts the same as false: only an explicit true lets an update happen.
  if (answer.FindFlag({"param_list", "switch_list", "update_package"}) != true) return AppUpdate::NotNeeded;
  try {
    const std::string offered = answer.GetText({"version_info", "package_info", "version"});
    // An offer without a version counts as 0 and so never wins. Installed 1.2.0 against offered
    // 1.2.1 compares 120 with 121 and goes on to the updater; equal versions do not.
    if (ParseAppVersion(Application::version) >= (offered.empty() ? 0 : ParseAppVersion(offered))) {
      return AppUpdate::NotNeeded;
    }
    return DeviceTool::UpdateApk(MakeUpdateApkData(answer)) ? AppUpdate::TakenOver : AppUpdate::Refused;
  } catch (const std::exception& error) {
    // A bad version or an incomplete package is logged and the boot continues with the installed
    // app. Refused is kept for an updater that returns false.
    WebGLLogs::LogError(Format("Upgrade APK Error!!!!：{0}", error.what()));
    return AppUpdate::NotNeeded;
  }
}

void WebGLLoader::UseContentBases(const QueryAnswer& answer) {
  std::string primary = answer.FindAddress({"param_list", "update_url"}).value_or("");
  std::string backup = answer.FindAddress({"param_list", "update_url2"}).value_or("");
  // The override replaces both addresses. Clearing the backup keeps the answer's second address
  // from being used beside it, and SettleVersion then ignores the answer's version too.
  if (!loadParams_.overrideUpdateUrl.empty()) {
    primary = loadParams_.overrideUpdateUrl;
    backup.clear();
    WebGLLogs::LogError(Format("[WebGLLoader] 注意! 当前正在使用OverrideUpdateUrl, {0}", primary));
  }
  WebGLUpdateUrl::Init(UpdateUrlFormat(primary), UpdateUrlFormat(backup), setDataCDNFunc);
  WebGLLogs::LogError(Format("[WebGLLoader] RequestQueryUrl Complete, CDN1: {0} CDN2: {1}",
                             Quote(WebGLUpdateUrl::UpdateUrl1()), Quote(WebGLUpdateUrl::UpdateUrl2())));
}

std::string WebGLLoader::UpdateUrlFormat(std::string base) const {
  if (base.empty()) return base;
  // The slash goes first so that the suffix test below can match: a base ending in "/Web/" becomes
  // "/Web/PC" or "/Web/Mobile". With useDxt it ends in "/Web/dxt", which no longer matches, and
  // gets no platform folder.
  if (base.ends_with('/')) base.pop_back();
  if (loadParams_.useDxt) base += "/dxt";
  if (base.ends_with("/Web")) base += loadParams_.isMobileWeb ? "/Mobile" : "/PC";
  return base;
}

void WebGLLoader::SettleVersion(const std::string& url, const std::string& version) {
  WebGLLogs::Log(Format("[WebGLLoader] RequestQueryUrl Success {0}, UpdateUrl = {1}, UpdateUrl2 = {2}, version = {3}",
                        url, Quote(WebGLUpdateUrl::UpdateUrl1()), Quote(WebGLUpdateUrl::UpdateUrl2()), Quote(version)));
  // The answer's version describes the answer's own addresses, so an overridden base is asked for
  // its version.txt instead, as is any base when the answer names no version.
  if (version.empty() || !loadParams_.overrideUpdateUrl.empty()) return LoadVersionTxt();
  if (!IsVersion(version)) {
    WebGLLogs::LogError(Format("[WebGLLoader] RequestQueryUrl Fail, version is Invalid {0}  {1}", url, Quote(version)));
    return OnLoadFail(Step::QueryUrl, "version is Invalid: " + Quote(version), url);
  }

  // "12_a|34_b" holds two versions: DXT and mobile web take the second, all others the first. If
  // only one is given, those two log an error but still boot with it.
  const auto parts = Split(version, '|');
  const bool wantsSecond = loadParams_.useDxt || loadParams_.isMobileWeb;
  if (wantsSecond && parts.size() == 1) {
    WebGLLogs::LogError(Format(loadParams_.useDxt
                                   ? "[WebGLLoader] RequestQueryUrl Fail，使用了DXT格式，却没有指定版本号 {0} {1}"
                                   : "[WebGLLoader] RequestQueryUrl Fail，mobileWeb取不到版本号 {0} {1}",
                               url, Quote(version)));
  }
  UseVersion(parts[wantsSecond && parts.size() > 1]);
  WebGLLogs::Log(Format("[WebGLLoader] useVersion = {0}", Quote(assetVersion_)));
}

void WebGLLoader::LoadVersionTxt() {
  // Removed before the request, so that an old copy on disk cannot answer it.
  WebGLLoadUtility::DelDiskCacheFile("version.txt");
  const std::string base = WebGLUpdateUrl::GetUpdateUrl();
  // The number gets past the content network's caches.
  const std::string url = Format("{0}/version.txt?version={1}", base, Random::Range(1, 1000000));
  WebGLLogs::LogError(Format("[WebGLLoader] LoadVersionTxt, Start {0}", url));
  OnLoadStepStart(Step::VersionTxt);

  const auto answered = [=, this](bool ok, const std::string& text) {
    if (ok) return OnVersionTxt(url, text);
    // The base this request used is named, not the current one. If there is another to switch to,
    // the whole step starts over with a new address and a new number; otherwise the boot fails.
    if (session_.SwitchAwayFrom(base)) return LoadVersionTxt();
    WebGLLogs::LogError(Format("[WebGLLoader] LoadVersionTxt Fail {0}", url));
    OnLoadFail(Step::VersionTxt, "", url);
  };
  WebGLLoadUtility::RequestGet(url, session_.WhileRunning(answered), LoadSession::kTryCount, LoadSession::kTimeout);
}

void WebGLLoader::OnVersionTxt(const std::string& url, const std::string& text) {
  // Full progress means that the text has arrived. It can still be rejected below.
  loadProgressCallback_(Step::VersionTxt, 1);
  const auto parts = Split(text, '|');
  if (loadParams_.useDxt && parts.size() == 1) {
    WebGLLogs::LogError(Format("[WebGLLoader] LoadVersionTxt 失败，使用了DXT格式，却没有指定版本号, {0}", text));
  }
  // Only DXT picks the second part here; isMobileWeb does not count, unlike in SettleVersion. The
  // check that follows covers just the chosen part.
  const std::string_view part = parts[loadParams_.useDxt && parts.size() > 1];
  if (!IsVersion(part)) {
    WebGLLogs::LogError(Format("[WebGLLoader] LoadVersionTxt Fail, version is Invalid {0}  {1}", url, text));
    return OnLoadFail(Step::VersionTxt, "", url);
  }
  WebGLLogs::LogError(Format("[WebGLLoader] LoadVersionTxt Succes, url = {0}, luaVersion = {1}", url, part));
  UseVersion(part);
}

void WebGLLoader::UseVersion(std::string_view versionText) {
  // "123_abc" gives "123". The version is stored in both places before success is reported, so
  // whatever that sets off already finds it. The step succeeds this way even when the query
  // supplied the version and no version.txt was read.
  assetVersion_ = SplitOnce(versionText, '_').first;
  WebGLUpdateUrl::SetAssetVersion(assetVersion_);
  OnLoadStepSuccess(Step::VersionTxt);
}

}  // namespace tavrine
