#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/kinds/profile_parts.h"
#include "diagnostics/kinds/webgl_usage_profiles.h"
#include "engine/base/containers.h"

namespace tavrine {

/// The GL statistics that the web page sends from time to time, as per-frame averages split by shader group, written
/// as four graphs. Each sample also goes to the scene and UI profiles. Without a page nothing arrives.
class WebGLGLRenderInfoProfile final : public WebGLBaseProfile {
 public:
  enum class GLShaderType { Other, Scene, Role, Effect, UI, MaxCount };
  static constexpr size_t kShaderTypeCount = static_cast<size_t>(GLShaderType::MaxCount);
  using Counts = std::array<int, kShaderTypeCount>;

  struct RenderInfo {
    int64_t glBufferDataSize = 0, glBufferSubDataSize = 0;
    int dcCount = 0, triangleCount = 0, glCmdCount = 0;
    Counts shaderDcAvgCounts{}, shaderTriangleAvgCounts{}, shaderGLCmdCounts{};
    int time = 0;
  };
  struct GenerateData {
    int avgBD = 0, avgSBD = 0, avgTriangle = 0, avgDc = 0, avgGLCmd = 0;
    Counts avgShaderDcCounts{}, avgShaderTriangleCounts{}, avgGLCmdCounts{};
  };

  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLGLRenderInfoProfile"; }

  void SetProfileGLRenderInfoAction(Action open, Action stop);
  /// Dropped while closed, when it is the first since Start, in the frame of the last one, or malformed.
  void RecordInfo(std::string_view inforStr) override;
  void Start() override;
  void Stop(Completion callback) override;
  void AddEventName(std::string_view name) override;
  void GenerateReport(std::string& report, Completion callback) override;

  bool isOpen = false;
  std::vector<RenderInfo> renderInfoList;
  GenerateData generateData;

 private:
  /// Uploads the graphs from `next` on, one after the other; the callback gets the last answer.
  void ReportGraphs(size_t next, Completion callback);
  std::string WriteGraph(size_t graph);
  void AnalyzeReport(std::string& report) const;

  EventsBySecond eventDic_;
  int64_t totalGLBufferDataSize_ = 0, totalGLBufferSubDataSize_ = 0, totalDcCount_ = 0, totalTriangle_ = 0,
          totalGLCmdCount_ = 0;
  std::array<int64_t, kShaderTypeCount> totalShaderDcCounts_{}, totalShaderTriangleCounts_{}, totalShaderGLCmdCounts_{};
  int lastFrameCount_ = 0;
  Action openProfileAction_, stopProfileAction_;
};

/// Per scene: how often and how long it was played, its best average and 1% low frame rates, and its best average
/// and peak draw calls and triangles. A visit runs from the end of its load to the start of the next load.
class WebGLSceneProfile final : public WebGLCsvProfile {
 public:
  struct SceneItem {
    bool isLoading = true;
    std::string name;
    float enterTime = 0;
  };
  struct RecordItem {
    std::string sceneName;
    int32_t enterCount = 0;
    float playTotalTime = 0, avgFps = 0, lowFps = 0;
    int32_t avgDC = 0, maxDC = 0, avgTriangle = 0, maxTriangle = 0;
  };
  struct GLRenderInfoItem {
    int32_t dc = 0, triangle = 0;
  };

  WebGLSceneProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLSceneProfile"; }

  void OnLoadSceneBegin(std::string_view sceneName) override;
  void OnLoadSceneEnd(std::string_view sceneName) override;
  void Update() override;
  void RecordGLRenderInfo(int dc, int triangle);

  OrderedMap<std::string, RecordItem> recordDic;
  std::optional<SceneItem> sceneItem;
  FrameTimeRing frameList;

 private:
  void TryRecordScene();
  std::string WriteCsv() override;

  std::vector<GLRenderInfoItem> glRenderInfoList_;
};

/// Per UI view: how often and how long it was open, and the most draw calls seen while it was the topmost open view.
/// Views open and close by the game's named events, also while the kind is stopped.
class WebGLUIProfile final : public WebGLCsvProfile {
 public:
  struct UIItem {
    std::string name;
    float openTime = 0;
    int32_t dc = 0;
  };
  struct RecordItem {
    std::string name;
    int32_t openCount = 0;
    float totalTime = 0;
    int32_t dc = 0;
  };

  WebGLUIProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLUIProfile"; }

  void AddEventName(std::string_view eventName) override;
  void RecordGLRenderInfo(int dc);

  OrderedMap<std::string, RecordItem> recordDic;
  /// The views open now, in the order they opened.
  std::vector<UIItem> openViewList;

 private:
  void OnOpenView(std::string_view name);
  void OnCloseView(std::string_view name);
  std::string WriteCsv() override;
};

}  // namespace tavrine
