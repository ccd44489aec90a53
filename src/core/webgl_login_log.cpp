/*
 * Gathers start-up events into one static timeline, as formatted lines plus running totals, and
 * uploads both as a text file. The Log methods do nothing unless Open has been called and
 * TryCompleteLoginLog has not yet closed the recording. Closing keeps the data, so Report can
 * still send it; OnGameStop wipes it.
 */
#include "core/webgl_login_log.h"

#include "core/profiling/webgl_profiles.h"
#include "core/report_service.h"
#include "engine/base/clock.h"
#include "engine/base/containers.h"
#include "engine/base/format.h"

namespace tavrine {
namespace {

/// Only the totals and the lines are ever read, so the entries themselves are not kept.
struct Timeline {
  bool isOpenLog = false;
  bool isAllStepComplete = false;
  std::string lines;
  StringMap<float> downloadLogDic;
  int downloadCount = 0;
  int64_t downloadSize = 0;
  float downloadTime = 0;
  int wwwCount = 0;
} timeline;

/// The time takes the format's first slot.
template <class... Args>
void AddLine(std::string_view format, const Args&... args) {
  timeline.lines += Format(format, Time::GetRealtimeSinceStartup(), args...) + '\n';
}

}  // namespace

void WebGLLoginLog::Open() { timeline.isOpenLog = true; }

void WebGLLoginLog::TryCompleteLoginLog() {
  if (!IsRecording()) return;
  timeline.isOpenLog = false;
  // This flag outlasts a later Open, so recording cannot start again until OnGameStop resets the
  // timeline.
  timeline.isAllStepComplete = true;
}

void WebGLLoginLog::OnGameStop() { timeline = {}; }

bool WebGLLoginLog::IsRecording() { return timeline.isOpenLog && !timeline.isAllStepComplete; }

void WebGLLoginLog::LogStep(std::string_view stepName) {
  if (IsRecording()) AddLine("【Step {0}】{1}", stepName);
}

void WebGLLoginLog::LogReqDownload(std::string_view url, int64_t size) {
  if (!IsRecording()) return;
  // try_emplace keeps the earliest time: with requests at 2 s and 5 s and an end at 9 s, the cost
  // is 7 s.
  timeline.downloadLogDic.try_emplace(std::string(url), Time::GetRealtimeSinceStartup());
  ++timeline.downloadCount;
  AddLine("【ReqDownload {0}】{1}, size={2}kb", url, size / 1024);
}

void WebGLLoginLog::LogDownloadComplete(std::string_view url, int64_t size) {
  if (!IsRecording()) return;
  const float* requested = FindValue(timeline.downloadLogDic, url);
  // A download whose request was not recorded, such as one begun before Open, costs 0 seconds but
  // still adds its size.
  const float costTime = requested ? Time::GetRealtimeSinceStartup() - *requested : 0;
  ++timeline.downloadCount;
  timeline.downloadSize += size;
  timeline.downloadTime += costTime;
  AddLine("【DownloadEnd {0}】{1}, size={2}kb, time={3}", url, size / 1024, costTime);
}

void WebGLLoginLog::LogWWW(std::string_view url, int64_t size) {
  if (!IsRecording()) return;
  ++timeline.wwwCount;
  AddLine("【WWW {0}】{1}, size={2}kb", url, size / 1024);
}

void WebGLLoginLog::LogSocketMsg(std::string_view msg) {
  if (IsRecording()) AddLine("【Socket {0}】{1}", msg);
}

void WebGLLoginLog::Report(Completion callback) {
  if (!IReportService::instance) return callback(false, "the client is not running");
  // The size is cut to whole MiB. The time is a sum over downloads, so two that run side by side
  // for 3 s count as 6 s.
  const std::string summary = Format("下载总数:{0}, 总大小:{1}M, 总时间:{2}\n", timeline.downloadCount,
                                     timeline.downloadSize >> 20, timeline.downloadTime) +
                              Format("WWW总数:{0}\n", timeline.wwwCount) + Format("CPU耗时:{0}\n", 0);
  IReportService::instance->UploadFile(Format("{0}_login_alllog.txt", WebGLProfiles::GetTitle()),
                                       summary + timeline.lines, "application/txt", std::move(callback));
}

void WebGLLoginLog::GenerateReport(std::string& report, Completion callback) {
  // The section is added when the upload reports back, whether or not it succeeded, and before
  // callback runs, so callback can already read it.
  Report([&report, callback](bool success, const std::string& message) {
    report += "\n【Login】\n待完善\n";
    callback(success, message);
  });
}

}  // namespace tavrine
