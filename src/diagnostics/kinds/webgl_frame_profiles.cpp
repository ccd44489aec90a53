/*
 * Turns two live measurements into uploaded files: named begin and end samples become a JSON
 * trace, and frame times become a CSV with a row for each second. Both kinds record only while
 * `isOpen` is set, and each has a stopwatch that runs from Start to Stop. The trace is written in
 * steps, so Update must go on being called after Stop until the report has been handed over. The
 * frame-rate CSV is built and handed over within the one call.
 */
#include "diagnostics/kinds/webgl_frame_profiles.h"

#include "core/srp_time.h"
#include "engine/base/clock.h"
#include "engine/base/format.h"

namespace tavrine {
namespace {

constexpr float kLowPercent = 0.01f;

// Multiplying first keeps the parts of a second: a quarter of a second's ticks give 250, where
// dividing first would give 0.
int64_t ToMillis(int64_t ticks) { return ticks * 1000 / ProfileStopwatch::kFrequency; }

}  // namespace

// CPU samples

void WebGLCpuProfile::Start() {
  isOpen = true;
  startWatch_.Start();
}

void WebGLCpuProfile::Stop(Completion callback) {
  isOpen = false;
  Report(std::move(callback));
  // End does nothing once `isOpen` is false, so a sample still open here gets no End; the stack is
  // cleared rather than carried into the next Start.
  samples.ClearStack();
  startWatch_.Stop();
}

void WebGLCpuProfile::Begin(std::string_view name) {
  if (isOpen) samples.Begin(name, startWatch_.GetElapsedTicks());
}

void WebGLCpuProfile::End() {
  if (isOpen) samples.End(startWatch_.GetElapsedTicks());
}

void WebGLCpuProfile::Report(Completion callback) {
  reportCallback_ = std::move(callback);
  samples.BeginReport();
  // Without records there is nothing to step through, so the report is finished here and not in
  // Update.
  if (samples.recordNameIndexList.empty()) OnStepReportComplete();
}

void WebGLCpuProfile::Update() {
  if (samples.IsReporting() && samples.StepReport()) OnStepReportComplete();
}

void WebGLCpuProfile::OnStepReportComplete() {
  const std::weak_ptr self = std::static_pointer_cast<WebGLCpuProfile>(shared_from_this());
  WebGLProfiles::UploadFile(
      Format("{0}_cpuprofile.json", WebGLProfiles::GetTitle()), samples.TakeReport(), "application/json",
      [self, callback = std::exchange(reportCallback_, {})](bool success, const std::string& message) {
        const auto kind = self.lock();
        // Samples are let go only after a successful upload. The callback is answered even when
        // the kind is gone by then.
        if (kind && success) kind->samples.ClearSamples();
        if (callback) callback(success, message);
      });
}

// Frame rate

void WebGLFpsProfile::Start() {
  isOpen = true;
  startWatch_.Start();
}

void WebGLFpsProfile::Stop(Completion callback) {
  isOpen = false;
  Report(std::move(callback));
  startWatch_.Stop();
}

void WebGLFpsProfile::AddEventName(std::string_view name) { eventDic_.Add(name); }

void WebGLFpsProfile::BeginModuleCall(FPSModuleType) {
  // One stamp serves all module types, so calls must follow each other and not nest; their costs
  // add up until the next Update.
  if (isOpen) luaCallTimeStamp_ = startWatch_.GetElapsedTicks();
}

void WebGLFpsProfile::EndModuleCall(FPSModuleType) {
  if (isOpen) luaTotalCostTime_ += startWatch_.GetElapsedTicks() - luaCallTimeStamp_;
}

void WebGLFpsProfile::Update() {
  if (!isOpen) return;
  const float deltaTime = Time::GetDeltaTime();
  frameList.Add(deltaTime);
  UpdateFps(deltaTime);
}

void WebGLFpsProfile::UpdateFps(float deltaTime) {
  ++frameCounter_;
  timer_ += deltaTime;
  maxFrameTime_ = std::max(maxFrameTime_, deltaTime);
  maxLuaFrameTime_ = std::max(maxLuaFrameTime_, luaTotalCostTime_);
  luaTotalCostTime_ = 0;

  const int second = static_cast<int>(SRPTime::GetFrameTime());
  // The first whole second above 0 is only noted. Starting in second 5 gives the first row at
  // second 6, and that row also covers the frames counted before.
  if (lastCalcFpsTime_ <= 0) {
    lastCalcFpsTime_ = second;
    return;
  }
  if (second <= lastCalcFpsTime_) return;
  // The frame that crosses into the new second is counted in the row: 31 frames that took 1.03 s
  // give about 30.1.
  recordList.push_back({second, static_cast<float>(frameCounter_) / timer_, maxFrameTime_, maxLuaFrameTime_});
  timer_ = 0;
  frameCounter_ = 0;
  maxFrameTime_ = 0;
  lastCalcFpsTime_ = second;
  generateData.maxLuaFrameTime = std::max(generateData.maxLuaFrameTime, maxLuaFrameTime_);
  maxLuaFrameTime_ = 0;
}

float WebGLFpsProfile::GetLuaAvgCost() const {
  if (recordList.empty()) return 0;
  int64_t sum = 0;
  for (const RecordItem& row : recordList) sum += ToMillis(row.maxLuaFrameTime);
  // Whole milliseconds: rows of 3, 4 and 4 give 11 / 3 = 3.
  return static_cast<float>(sum / static_cast<int64_t>(recordList.size()));
}

std::string WebGLFpsProfile::WriteCsv() {
  std::string csv = "AvgFPS, FrameTime(ms), LuaTime(ms), Event\n";
  for (size_t i = 0; i < recordList.size(); ++i) {
    const RecordItem& row = recordList[i];
    csv += Format("{0:0.0},{1},{2},", row.avgFps, row.maxFrameTime * 1000, ToMillis(row.maxLuaFrameTime));
    csv += eventDic_.Write(row.time);
    // The figures of the whole run stand in the first row only. Without rows `generateData` keeps
    // its earlier average and low.
    if (i == 0) {
      const float average = frameList.GetAverageFps(), low = frameList.GetLowFps(kLowPercent);
      csv += Format("Show{{AvgFps:{0} 1%Low:{1}}}", average, low);
      generateData.avgFps = average;
      generateData.lowFps = low;
      generateData.luaAvgCost = GetLuaAvgCost();
    }
    csv += "\n";
  }
  return csv;
}

void WebGLFpsProfile::Report(Completion callback) { Upload(WriteCsv(), std::move(callback)); }

void WebGLFpsProfile::Upload(std::string csv, Completion callback) {
  WebGLProfiles::UploadFile(Format("{0}_fps_graph.csv", WebGLProfiles::GetTitle()), csv, "application/txt",
                            std::move(callback));
}

void WebGLFpsProfile::GenerateReport(std::string& report, Completion callback) {
  // The section reads the figures that writing the graph takes, and comes before an answer that may come at once.
  std::string csv = WriteCsv();
  report +=
      Format("\n【CPU性能】\n平均帧率: {0:0.0}f,  1%Low：{1:0.0}f\nLua平均耗时: {2}ms,  最大耗时：{3}ms\n",
             generateData.avgFps, generateData.lowFps, generateData.luaAvgCost, ToMillis(generateData.maxLuaFrameTime));
  Upload(std::move(csv), std::move(callback));
}

}  // namespace tavrine
