#pragma once

#include <string>
#include <vector>

#include "core/profiling/webgl_base_profile.h"
#include "diagnostics/kinds/profile_parts.h"
#include "engine/base/log.h"

namespace tavrine {

/// Text operations of the profilers.
class StringUtiltiy {
 public:
  /// The non-overlapping occurrences of `matchStr`, from the start; 0 for an empty text or `matchStr`.
  static int GetMatchStrCount(std::string_view content, std::string_view matchStr);
};

/// The client's memory once a second (managed heap, reserved, graphics and Lua), and a free-text memory log that other
/// subsystems add to. Every report holds every sample since profiling opened; the graph is written over frames.
class WebGLMemoryProfile final : public WebGLBaseProfile {
 public:
  struct MemItem {
    float managed = 0, reserve = 0, graphic = 0, lua = 0;
    int time = 0;
  };
  /// The peaks, in MiB.
  struct GenerateData {
    float managed = 0, reserve = 0, graphic = 0, lua = 0;
  };

  ~WebGLMemoryProfile() override;
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLMemoryProfile"; }

  bool IsOpen() const { return isOpen; }
  void AddMemoryLog(std::string_view log);
  void Start() override;
  void Stop(Completion callback) override;
  void Update() override;
  void AddEventName(std::string_view name) override;
  void GenerateReport(std::string& report, Completion callback) override;
  void Report(Completion callback);

  std::vector<MemItem> memList;
  bool isOpen = false;
  std::vector<std::string> memLogList;
  bool isStepReporting = false;
  GenerateData generateData;

 private:
  void UpdateMem();
  void UpdateStepReport();
  void OnStepReportComplete();

  EventsBySecond eventDic_;
  int lastCalcMemTime_ = 0;
  size_t stepReportCount_ = 0;
  std::string reportStringBuilder_;
  Completion reportCallback_;
};

/// Every error, warning and exception that goes through the engine log, and the page's console errors, written as a
/// text file and merged into one file of the distinct errors of all devices.
class WebGLErrorLogProfile final : public WebGLBaseProfile {
 public:
  static constexpr int kMaxCount = 10000;

  struct LogReportData {
    std::string timeStr, logMsg, stackTrace;
  };
  struct GenerateData {
    int summaryCount = 0;
  };

  ~WebGLErrorLogProfile() override;
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLErrorLogProfile"; }

  void ConsoleErrorLog(std::string_view errorLog) override;
  void SetUseStackTrace(bool isUse) { isUseStackTrace = isUse; }
  void Start() override;
  /// Stops listening to the log; the page's console errors are still taken.
  void Stop(Completion callback) override;
  /// Takes the entries that other threads wrote since the last frame.
  void Update() override;
  void GenerateReport(std::string& report, Completion callback) override;
  void OnLogCallback(std::string_view condition, std::string_view stackTrace, LogLevel type);
  void ReportLog(Completion callback);

  int count = 0;
  bool isUseStackTrace = true;
  GenerateData generateData;
  std::vector<LogReportData> reportList;
  bool isOpen = false;

 private:
  /// Merges the first `merged` entries into the shared file, and on success lets them go.
  void MergeAllSummaryRecord(size_t merged, Completion callback);
  void StopListening();

  uint64_t listener_ = 0;
};

/// The start-up timeline, as a profile kind.
class WebGLLoginProfile final : public WebGLBaseProfile {
 public:
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLLoginProfile"; }

  void OnGameStop() override;
  void Start() override;
  void Stop(Completion callback) override;
  void GenerateReport(std::string& report, Completion callback) override;

  bool isOpen = false;
};

}  // namespace tavrine
