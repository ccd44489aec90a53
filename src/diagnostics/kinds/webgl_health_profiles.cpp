/*
 * Gathers the client's memory use, its error log and its start-up figures, and uploads them as
 * text and CSV files. Memory is sampled at most once in a second, and its graph is written over
 * Update calls that must go on after Stop. Errors go first into this device's own file and are
 * then merged into a summary shared by all devices, by downloading it, adding rows and uploading
 * it again. The login kind passes its calls on to WebGLLoginLog. Answers that come back to a kind
 * hold it weakly, so a late one finds it gone instead of touching freed memory.
 */
#include "diagnostics/kinds/webgl_health_profiles.h"

#include <unordered_set>

#include "content/cache/webgl_shared_buffers.h"
#include "core/srp_time.h"
#include "core/webgl_login_log.h"
#include "core/webgl_memory.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

constexpr int kGraphRowsPerFrame = 1001;
constexpr float kMegabyte = 1024.0f * 1024.0f;
constexpr std::string_view kSummaryFile = "alldevice_errorlog_summary.csv";
constexpr std::string_view kSummaryHeader = "time,message,stacktrace\n";

std::string WithoutLeadingSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return std::string(text);
}

}  // namespace

int StringUtiltiy::GetMatchStrCount(std::string_view content, std::string_view matchStr) {
  // An empty `matchStr` would be found everywhere without moving `at` forward, and the loop below
  // would not end.
  if (content.empty() || matchStr.empty()) return 0;
  int count = 0;
  // The search goes on behind each hit, so "aa" is counted twice in "aaaa", not three times.
  for (size_t at = content.find(matchStr); at != content.npos; at = content.find(matchStr, at + matchStr.size()))
    ++count;
  return count;
}

// Memory

void WebGLMemoryProfile::AddMemoryLog(std::string_view log) {
  if (isOpen) memLogList.emplace_back(log);
}

WebGLMemoryProfile::~WebGLMemoryProfile() {
  // The hook is one static shared by the whole client. A kind that is already closed cleared it in
  // Stop and must not remove one that has been set since.
  if (isOpen) WebGLSharedBuffers::addMemoryLog = {};
}

void WebGLMemoryProfile::Start() {
  isOpen = true;
  // The shared buffers note what they do only while someone listens.
  WebGLSharedBuffers::addMemoryLog = [self = weak_from_this()](const std::string& log) {
    if (const auto kind = std::static_pointer_cast<WebGLMemoryProfile>(self.lock())) kind->AddMemoryLog(log);
  };
}

void WebGLMemoryProfile::Stop(Completion callback) {
  isOpen = false;
  WebGLSharedBuffers::addMemoryLog = {};
  Report(std::move(callback));
}

void WebGLMemoryProfile::AddEventName(std::string_view name) { eventDic_.Add(name); }

void WebGLMemoryProfile::Update() {
  // The two flags are independent: a report goes on after Stop, and a report asked for while open
  // runs beside the sampling. Samples added before the last row is written still get into that
  // report.
  if (isStepReporting) UpdateStepReport();
  if (isOpen) UpdateMem();
}

void WebGLMemoryProfile::UpdateMem() {
  const int second = static_cast<int>(SRPTime::GetFrameTime());
  // Further frames of the same second are skipped. The field starts at 0, so second 0 itself gets
  // no sample.
  if (second == lastCalcMemTime_) return;
  lastCalcMemTime_ = second;
  // The Lua figure is divided by 1024 once and the others twice, so it is taken as KiB and all
  // four end up in MiB.
  const MemItem item{.managed = static_cast<float>(WebGLMemory::GetManagedMem()) / kMegabyte,
                     .reserve = static_cast<float>(WebGLMemory::GetReserveMem()) / kMegabyte,
                     .graphic = static_cast<float>(WebGLMemory::graphicMem) / kMegabyte,
                     .lua = static_cast<float>(WebGLProfiles::GetLuaMem() / 1024),
                     .time = second};
  memList.push_back(item);
  generateData.managed = std::max(generateData.managed, item.managed);
  generateData.reserve = std::max(generateData.reserve, item.reserve);
  generateData.graphic = std::max(generateData.graphic, item.graphic);
  generateData.lua = std::max(generateData.lua, item.lua);
}

void WebGLMemoryProfile::Report(Completion callback) {
  reportCallback_ = std::move(callback);
  reportStringBuilder_ = "Managed,Reserve,Graphic,Lua,Event\n";
  stepReportCount_ = 0;
  isStepReporting = true;
  std::string log;
  for (const std::string& line : memLogList) log += line + "\n";
  // The free-text log is an upload of its own whose answer is ignored; `callback` waits for the
  // graph alone.
  WebGLProfiles::UploadFile(Format("{0}_memlog.txt", WebGLProfiles::GetTitle()), log, "application/txt",
                            [](bool, const std::string&) {});
  // UpdateStepReport finishes on writing a last row, which an empty list does not have, so the
  // bare header is sent here.
  if (memList.empty()) OnStepReportComplete();
}

void WebGLMemoryProfile::UpdateStepReport() {
  // The limit spreads the work: 2500 samples take three calls, with 1001, 1001 and 498 rows.
  for (int written = 0; written < kGraphRowsPerFrame && stepReportCount_ < memList.size(); ++written) {
    const MemItem& item = memList[stepReportCount_++];
    reportStringBuilder_ +=
        Format("{0:0.0},{1:0.0},{2:0.0},{3:0.0},", item.managed, item.reserve, item.graphic, item.lua) +
        eventDic_.Write(item.time) + "\n";
    // Tested after each row, so the call that writes the last one also finishes the report, even
    // when it used up its limit.
    if (stepReportCount_ >= memList.size()) return OnStepReportComplete();
  }
}

void WebGLMemoryProfile::OnStepReportComplete() {
  isStepReporting = false;
  WebGLProfiles::UploadFile(Format("{0}_mem_graph.csv", WebGLProfiles::GetTitle()),
                            std::exchange(reportStringBuilder_, {}), "application/txt",
                            std::exchange(reportCallback_, {}));
}

void WebGLMemoryProfile::GenerateReport(std::string& report, Completion callback) {
  const std::weak_ptr self = weak_from_this();
  // `report` is held by reference and written when the upload is answered, frames later, so the
  // caller must keep it alive until `callback` runs. The peaks are read at that moment too.
  Report([self, &report, callback = std::move(callback)](bool success, const std::string& message) {
    if (self.expired()) return;
    const GenerateData& peaks = std::static_pointer_cast<WebGLMemoryProfile>(self.lock())->generateData;
    report += Format("\n【Memory】\n内存峰值：Reserve:{0:0.0}, Managed:{1:0.0}, Graphic:{2:0.0}, Lua:{3:0.0}\n",
                     peaks.reserve, peaks.managed, peaks.graphic, peaks.lua);
    callback(success, message);
  });
}

// Error log

WebGLErrorLogProfile::~WebGLErrorLogProfile() { StopListening(); }

void WebGLErrorLogProfile::StopListening() {
  // Setting the id to 0 lets Stop and the destructor both call this while the listener is removed
  // once.
  if (listener_ != 0) Log::RemoveListener(std::exchange(listener_, 0));
}

void WebGLErrorLogProfile::Start() {
  isOpen = true;
  // A second listener would record each entry twice.
  if (listener_ != 0) return;
  // The registry drops the kind at the soft restart; an entry written while it goes finds it gone.
  const std::weak_ptr self = weak_from_this();
  listener_ = Log::AddListener([self](LogLevel level, std::string_view text) {
    if (const auto kind = std::static_pointer_cast<WebGLErrorLogProfile>(self.lock()))
      kind->OnLogCallback(text, "", level);
  });
}

void WebGLErrorLogProfile::Stop(Completion callback) {
  // Listening ends before the report, so what the upload itself logs is not taken through the
  // listener.
  StopListening();
  ReportLog(std::move(callback));
}

void WebGLErrorLogProfile::Update() {
  if (listener_ != 0) Log::DeliverPending();
}

void WebGLErrorLogProfile::ConsoleErrorLog(std::string_view errorLog) {
  if (isOpen) OnLogCallback(errorLog, "[Console.JS]", LogLevel::Error);
}

void WebGLErrorLogProfile::OnLogCallback(std::string_view condition, std::string_view stackTrace, LogLevel type) {
  // `count` is not lowered when merged entries are let go, so the limit applies to all entries
  // taken, not to those now held.
  if (count >= kMaxCount || type == LogLevel::Info) return;
  const std::string& time = SRPTime::GetLogerTimeStr();
  // Full-width commas keep a message in one column of the CSV summary.
  const std::string message = Replace(condition, ",", "，");
  LogReportData entry{.timeStr = time};
  // A message that already starts with the time loses it, as the time has its own field: at time
  // T, "T boom" is kept as "boom". Such an entry gets no stack trace.
  if (!time.empty() && message.starts_with(time)) {
    entry.logMsg = WithoutLeadingSpace(std::string_view(message).substr(time.size()));
  } else {
    entry.logMsg = message;
    if (isUseStackTrace && !stackTrace.empty()) entry.stackTrace = Replace(stackTrace, ",", "，");
  }
  reportList.push_back(std::move(entry));
  ++count;
}

void WebGLErrorLogProfile::ReportLog(Completion callback) {
  // With nothing to report the answer is a success, and neither file is touched.
  if (reportList.empty()) return callback(true, "");
  std::string text;
  for (const LogReportData& entry : reportList) {
    text += entry.stackTrace.empty()
                ? Format("{0} {1}\n", entry.timeStr, entry.logMsg)
                : Format("{0} {1} stackTrace: {2}\n", entry.timeStr, entry.logMsg, entry.stackTrace);
  }
  // Counts the marks in the text, not the entries, so an entry holding the mark twice adds 2.
  generateData.summaryCount = StringUtiltiy::GetMatchStrCount(text, "[Lua报错]");
  const std::weak_ptr self = weak_from_this();
  WebGLProfiles::UploadFile(
      Format("{0}_errorlog.txt", WebGLProfiles::GetTitle()), text, "application/txt",
      [self, merged = reportList.size(), callback = std::move(callback)](bool success, const std::string& message) {
        const auto kind = std::static_pointer_cast<WebGLErrorLogProfile>(self.lock());
        if (!kind) return;
        if (!success) return callback(false, message);
        kind->MergeAllSummaryRecord(merged, callback);
      });
}

void WebGLErrorLogProfile::MergeAllSummaryRecord(size_t merged, Completion callback) {
  const std::weak_ptr self = weak_from_this();
  WebGLProfiles::DownloadFile(
      kSummaryFile, [self, merged, callback](bool success, bool isMissing, const std::string& downloaded) {
        const auto kind = std::static_pointer_cast<WebGLErrorLogProfile>(self.lock());
        if (!kind) return;
        // Only a service that has no such file yet makes this device start it; any other failure would overwrite it.
        if (!success && !isMissing) return callback(false, Format("合并汇总记录失败，{0}", downloaded));
        std::string text = success ? downloaded : std::string(kSummaryHeader);
        std::unordered_set<std::string> added;
        for (size_t i = 0; i < merged && i < kind->reportList.size(); ++i) {
          const LogReportData& entry = kind->reportList[i];
          // Within the batch a message must be equal to count as known; against the downloaded
          // file it is enough that its text occurs somewhere.
          if (added.contains(entry.logMsg) || (!downloaded.empty() && Contains(downloaded, entry.logMsg))) continue;
          // A stack trace spans several lines, so its breaks are replaced to keep it within its
          // row.
          text += Format("{0},{1},{2}\n", entry.timeStr, entry.logMsg, Replace(entry.stackTrace, "\n", "【换行】"));
          added.insert(entry.logMsg);
        }
        WebGLProfiles::UploadFile(std::string(kSummaryFile), text, "application/csv",
                                  [self, merged, callback](bool uploaded, const std::string& message) {
                                    const auto kind = std::static_pointer_cast<WebGLErrorLogProfile>(self.lock());
                                    if (!kind) return;
                                    // On failure the entries stay in the list and are tried again
                                    // with the next report.
                                    if (!uploaded) return callback(false, Format("合并汇总记录失败，{0}", message));
                                    // Entries logged while the merge ran stay for the next report.
                                    auto& list = kind->reportList;
                                    // The bound guards against a list that became shorter while
                                    // the upload ran, for instance through another merge.
                                    list.erase(list.begin(),
                                               list.begin() + static_cast<ptrdiff_t>(std::min(merged, list.size())));
                                    callback(true, message);
                                  });
      });
}

void WebGLErrorLogProfile::GenerateReport(std::string& report, Completion callback) {
  const std::weak_ptr self = weak_from_this();
  ReportLog([self, &report, callback = std::move(callback)](bool success, const std::string& message) {
    const auto kind = std::static_pointer_cast<WebGLErrorLogProfile>(self.lock());
    if (!kind) return;
    // The first figure is the running total of entries taken; the second comes from the text that
    // was uploaded last.
    report += Format("\n【ErrorLog】\n日志数: {0},  Lua报错：{1}, \n", kind->count, kind->generateData.summaryCount);
    callback(success, message);
  });
}

// Login

void WebGLLoginProfile::OnGameStop() { WebGLLoginLog::OnGameStop(); }

void WebGLLoginProfile::Start() {
  isOpen = true;
  WebGLLoginLog::Open();
}

void WebGLLoginProfile::Stop(Completion callback) {
  isOpen = false;
  // The answer comes from the login log; this kind holds nothing but `isOpen`.
  WebGLLoginLog::Report(std::move(callback));
}

void WebGLLoginProfile::GenerateReport(std::string& report, Completion callback) {
  WebGLLoginLog::GenerateReport(report, std::move(callback));
}

}  // namespace tavrine
