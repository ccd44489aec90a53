#pragma once

#include <string>
#include <vector>

#include "core/profiling/webgl_base_profile.h"
#include "diagnostics/kinds/profile_parts.h"
#include "engine/base/containers.h"

namespace tavrine {

/// Where the big blocks of a frame go: named begin and end samples, written as a trace file that trace viewers read.
/// The report is written over several frames, at most 1000 units of work in each.
class WebGLCpuProfile final : public WebGLBaseProfile {
 public:
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLCpuProfile"; }

  void Start() override;
  void Stop(Completion callback) override;
  void Update() override;
  void Begin(std::string_view name) override;
  void End() override;
  void Report(Completion callback);

  bool isOpen = false;
  TraceSamples samples;

 private:
  void OnStepReportComplete();

  ProfileStopwatch startWatch_;
  Completion reportCallback_;
};

/// The frame rate: an hour's ring of frame times for the average and the 1% low, and a row a second with the rate, the
/// longest frame and the longest script time of that second.
class WebGLFpsProfile final : public WebGLBaseProfile {
 public:
  struct RecordItem {
    int time = 0;
    float avgFps = 0, maxFrameTime = 0;
    int64_t maxLuaFrameTime = 0;
  };
  struct GenerateData {
    float avgFps = 0, lowFps = 0, luaAvgCost = 0;
    int64_t maxLuaFrameTime = 0;
  };

  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLFpsProfile"; }

  void Start() override;
  void Stop(Completion callback) override;
  void Update() override;
  void AddEventName(std::string_view name) override;
  void GenerateReport(std::string& report, Completion callback) override;
  void BeginModuleCall(FPSModuleType type) override;
  void EndModuleCall(FPSModuleType type) override;
  void Report(Completion callback);
  float GetLuaAvgCost() const;

  bool isOpen = false;
  std::vector<RecordItem> recordList;
  FrameTimeRing frameList;
  GenerateData generateData;

 private:
  void UpdateFps(float deltaTime);
  /// Also takes the figures of the combined report.
  std::string WriteCsv();
  void Upload(std::string csv, Completion callback);

  EventsBySecond eventDic_;
  float timer_ = 0, maxFrameTime_ = 0;
  int frameCounter_ = 0, lastCalcFpsTime_ = 0;
  int64_t luaCallTimeStamp_ = 0, luaTotalCostTime_ = 0, maxLuaFrameTime_ = 0;
  ProfileStopwatch startWatch_;
};

}  // namespace tavrine
