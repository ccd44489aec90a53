/*
 * Logs downloads and asset loads as lists of records in the order they were first seen, and writes
 * each list as a CSV table. A start adds a record and remembers its place under a name key, and
 * the completion finds the record through that key and fills in the rest. Repeated starts add
 * nothing, and repeated completions raise just the count. Named events are put into the same
 * lists, so that a reader sees which traffic came before and after them. Nothing is recorded while
 * the profile is closed.
 */
#include "diagnostics/kinds/webgl_traffic_profiles.h"

#include "content/download/webgl_update_url.h"
#include "core/game_state.h"
#include "core/srp_time.h"
#include "diagnostics/kinds/profile_parts.h"
#include "engine/base/format.h"
#include "engine/math/math.h"

namespace tavrine {
namespace {

using Type = WebGLProfileType;
using LoadPriority = WebGLLoadUtility::LoadPriority;

float Now() { return SRPTime::GetFrameTime(); }
std::string Millis(float seconds) { return Format("{0:0.000}", seconds); }
std::string Kilobytes(int32_t bytes) { return Format("{0:0.0}", static_cast<float>(bytes) / 1024); }

/// The rest of an address on `base`, after the separator that follows it; none when there is no such rest.
std::optional<std::string> AfterBase(std::string_view name, const std::string& base) {
  // The size test also turns down an address that is the base itself. With a base of 10 characters
  // and a name of 15, the character at 10 is skipped as the separator and the last 4 are returned.
  if (base.empty() || !name.starts_with(base) || name.size() <= base.size()) return std::nullopt;
  return std::string(name.substr(base.size() + 1));
}

}  // namespace

// Downloads

WebGLDownloadProfile::WebGLDownloadProfile()
    : WebGLCsvProfile(Type::WebGLDownloadProfile, "{0}_download.csv", "【Download】") {}

std::string WebGLDownloadProfile::GetShortName(std::string_view name) {
  if (!name.starts_with("http")) return std::string(name);
  // Both bases are cut off, so the same path on either of them gets one short name and therefore
  // one record.
  if (auto rest = AfterBase(name, WebGLUpdateUrl::UpdateUrl1())) return *rest;
  if (auto rest = AfterBase(name, WebGLUpdateUrl::UpdateUrl2())) return *rest;
  return std::string(name);
}

void WebGLDownloadProfile::OnDownloadStart(std::string_view name, int waitFrameInQueue, int loadPriority) {
  if (!isOpen || name.starts_with("file://")) return;
  std::string shortName = GetShortName(name);
  if (downloadDic_.contains(shortName)) return;
  // The place is taken before the push, so it is that of the new record. A place stays good when
  // the vector grows, where a pointer would not.
  downloadDic_[shortName] = downloadList.size();
  downloadList.push_back({.name = std::move(shortName),
                          .loadPriority = static_cast<LoadPriority>(loadPriority),
                          .waitFrameInQueue = waitFrameInQueue,
                          .reqDownloadTime = Now(),
                          .roleLevel = GameState::roleLevel});
}

void WebGLDownloadProfile::OnDownloadComplete(std::string_view name, int64_t byteSize) {
  if (!isOpen || name.starts_with("file://")) return;
  const auto found = downloadDic_.find(GetShortName(name));
  // A completion whose start was not recorded, for example because the profile was closed then, is
  // dropped.
  if (found == downloadDic_.end()) return;
  DownloadItem& item = downloadList[found->second];
  // The first completion sees 0 and goes on; later ones stop here after counting. Three
  // completions leave a count of 3 with the duration and size of the first.
  if (item.count++ > 0) return;
  item.costTime = Now() - item.reqDownloadTime;
  // A size beyond the 32-bit range is held at its limit rather than wrapped.
  item.size = Saturate<int32_t>(byteSize);
}

void WebGLDownloadProfile::OnUnCompressLzma(std::string_view lzmaName, std::string_view name, int64_t byteSize) {
  if (!isOpen) return;
  // Not entered in downloadDic_, so unpacking the same bundle twice gives two rows.
  downloadList.push_back({.recordType = RecordType::Lzma,
                          .name = Format("[Lzma] {0}:  {1}", lzmaName, name),
                          .size = Saturate<int32_t>(byteSize),
                          .reqDownloadTime = Now(),
                          .roleLevel = GameState::roleLevel});
}

void WebGLDownloadProfile::AddEventName(std::string_view eventName) {
  // The tests run in this order so that a name is remembered only when its row is written; an
  // event raised while closed can still be logged later.
  if (!isOpen || !isInsertEvent || !eventSet_.emplace(eventName).second) return;
  downloadList.push_back(
      {.recordType = RecordType::Event, .name = Format("【Event】{0}", eventName), .reqDownloadTime = Now()});
}

std::string WebGLDownloadProfile::WriteCsv() {
  std::string csv = "Index, Name, Time(s), CostTime(s), WaitFrameInQueue, Size(kb), Priority, RoleLevel, Count\n";
  for (size_t i = 0; i < downloadList.size(); ++i) {
    const DownloadItem& item = downloadList[i];
    // Columns that don't apply to a kind of row hold "-", which keeps the number of columns the
    // same. An unpacked bundle has a size but no duration, queue wait, priority or count.
    const bool isDownload = item.recordType == RecordType::Download;
    csv += Format("{0}, {1}, {2}, {3}, {4}, {5}, {6}, Lv.{7}, {8}\n", i, item.name, Millis(item.reqDownloadTime),
                  isDownload ? Millis(item.costTime) : "-", isDownload ? Format("{0}", item.waitFrameInQueue) : "-",
                  item.recordType == RecordType::Event ? "-" : Kilobytes(item.size),
                  isDownload ? Format("{0}", item.loadPriority) : "-", item.roleLevel,
                  isDownload ? Format("{0}", item.count) : "-");
  }
  return csv;
}

// Loads

WebGLLoadProfile::WebGLLoadProfile() : WebGLCsvProfile(Type::WebGLLoadProfile, "{0}_load.csv", "【Load】") {}

// The pointer leads into loadList and is good only until the next push. Looking up with find
// leaves no empty entries behind for unknown names.
WebGLLoadProfile::LoadItem* WebGLLoadProfile::Find(std::string_view bundleName, std::string_view assetName) {
  const auto bundle = abAssetLoadDic_.find(std::string(bundleName));
  if (bundle == abAssetLoadDic_.end()) return nullptr;
  const auto asset = bundle->second.find(std::string(assetName));
  return asset == bundle->second.end() ? nullptr : &loadList[asset->second];
}

void WebGLLoadProfile::OnLoadStart(std::string_view bundleName, std::string_view assetName, int loadPriority,
                                   bool isAsync) {
  // A second start of the same pair leaves the first request's time, priority and mode as they
  // are.
  if (!isOpen || Find(bundleName, assetName)) return;
  abAssetLoadDic_[std::string(bundleName)][std::string(assetName)] = loadList.size();
  loadList.push_back({.bundleName = std::string(bundleName),
                      .assetName = std::string(assetName),
                      .loadPriority = static_cast<LoadPriority>(loadPriority),
                      .isAsync = isAsync,
                      .roleLevel = GameState::roleLevel,
                      .time = Now()});
}

void WebGLLoadProfile::ChangeLoadPriority(std::string_view bundleName, std::string_view assetName, int loadPriority) {
  if (!isOpen) return;
  LoadItem* item = Find(bundleName, assetName);
  if (item && item->count == 0) item->loadPriority = static_cast<LoadPriority>(loadPriority);
}

void WebGLLoadProfile::OnLoadComplete(std::string_view bundleName, std::string_view assetName, int waitDownloadFrame,
                                      int waitLoadFrame) {
  if (!isOpen) return;
  LoadItem* item = Find(bundleName, assetName);
  // The frames waited come from the first completion; later ones only raise the count, as for
  // downloads.
  if (!item || item->count++ > 0) return;
  item->waitDownloadFrame = waitDownloadFrame;
  item->waitLoadFrame = waitLoadFrame;
}

void WebGLLoadProfile::AddEventName(std::string_view eventName) {
  if (!isOpen || !isInsertEvent || !eventSet_.emplace(eventName).second) return;
  loadList.push_back({.recordType = RecordType::Event, .assetName = Format("【Event】{0}", eventName), .time = Now()});
}

std::string WebGLLoadProfile::WriteCsv() {
  std::string csv =
      "Index, Name, AssetBundle, Time(s), WaitDownloadFrame, WaitLoadFrame, Async, Priority, RoleLevel, Count\n";
  for (size_t i = 0; i < loadList.size(); ++i) {
    const LoadItem& item = loadList[i];
    if (item.recordType == RecordType::Event) {
      // An event has no bundle, waits, mode, priority or count, so dashes fill those places and
      // the row keeps the ten columns of the header.
      csv += Format("{0}, {1}, -, {2}, -, -, -, -, Lv.{3}, -\n", i, item.assetName, Millis(item.time), item.roleLevel);
      continue;
    }
    csv += Format("{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, Lv.{8}, {9}\n", i, item.assetName, item.bundleName,
                  Millis(item.time), item.waitDownloadFrame, item.waitLoadFrame, item.isAsync, item.loadPriority,
                  item.roleLevel, item.count);
  }
  return csv;
}

}  // namespace tavrine
