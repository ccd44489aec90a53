/*
 * Collects rendering figures and credits them to moments, scenes and UI views. RecordInfo is where
 * the data comes in: it turns one text sample into per-frame averages, stores them for the graphs,
 * and hands the scene and UI shares to the other two profiles. Those credit them to the scene
 * being played and to the view opened last, so load and view events must arrive before the samples
 * that belong to them. Visits and views are folded into records only when they end. Graph averages
 * are worked out while the graphs are written, so the text report has to come after that.
 */
#include "diagnostics/kinds/webgl_place_profiles.h"

#include "core/srp_time.h"
#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

using Type = WebGLProfileType;
using ShaderType = WebGLGLRenderInfoProfile::GLShaderType;

// Five totals, then three figures for each of the four named shader groups: 5 + 4 * 3 = 17.
constexpr int kFieldCount = 17;
constexpr int64_t kMegabyte = 1048576;
constexpr float kLowPercent = 0.01f;
constexpr std::string_view kOpenView = "OpenView ", kCloseView = "CloseView ";

float Now() { return SRPTime::GetFrameTime(); }

// The texts of one graph. The columns of the header must match the figures that WriteGraph joins,
// and the last text takes the averages.
struct Graph {
  std::string_view fileName, header, show;
};

// The order matters: WriteGraph chooses its figures by the index, 0 to 3, so a moved or added
// entry needs the same change there.
constexpr Graph kGraphs[] = {
    {"{0}_glrenderinfo_graph.csv", "glBufferDataSize(m),glBufferSubDataSize(m),dc,triangle(k),Event\n",
     "Show{{avgBD:{0}m avgSBD:{1}m avgDC:{2} avgTri:{3}k glCmd:{4}}}"},
    {"{0}_dc_graph.csv", "all,scene,role,effect,ui,Event\n",
     "Show{{avgDC all:{0} scene:{1} role:{2} effect:{3} ui:{4}}}"},
    {"{0}_triangle_graph.csv", "all(k),scene(k),role(k),effect(k),ui(k),Event\n",
     "Show{{avgTriangle all:{0}k scene:{1}k role:{2}k effect:{3}k ui:{4}k}}"},
    {"{0}_glcmd_graph.csv", "all,scene,role,effect,ui,Event\n",
     "Show{{avgGLCmd all:{0} scene:{1} role:{2} effect:{3} ui:{4}}}"},
};

/// The figures of one row of a graph, or of its averages, with the four shader groups after the total.
using Row = std::array<int64_t, 5>;

// Puts the total first and groups 1 to 4 behind it, in the order of the columns. Group 0 is left
// out, so the four need not add up to the total. Each figure is cut to a whole number on its own:
// with a divisor of 1000, 2900 gives 2.
Row Grouped(int64_t all, const auto& groups, int64_t divisor = 1) {
  Row row{all / divisor};
  for (size_t t = 1; t <= 4; ++t) row[t] = groups[t] / divisor;
  return row;
}

// The last figure gets a comma too, so that the event column can follow directly: 12 and 3 give
// "12,3,".
std::string Joined(const Row& row, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += Format("{0},", row[i]);
  return text;
}

}  // namespace

// Render statistics

void WebGLGLRenderInfoProfile::SetProfileGLRenderInfoAction(Action open, Action stop) {
  openProfileAction_ = std::move(open);
  stopProfileAction_ = std::move(stop);
  // If Start ran before the actions were set, it had nothing to call, so the opening is made up
  // for here.
  if (isOpen && openProfileAction_) openProfileAction_();
}

void WebGLGLRenderInfoProfile::Start() {
  isOpen = true;
  // Zero means that no sample has come yet. The next one then only sets the frame to count from,
  // so frames that passed while stopped do not dilute the averages.
  lastFrameCount_ = 0;
  if (openProfileAction_) openProfileAction_();
}

void WebGLGLRenderInfoProfile::AddEventName(std::string_view name) { eventDic_.Add(name); }

void WebGLGLRenderInfoProfile::RecordInfo(std::string_view inforStr) {
  if (!isOpen) return;
  const int frame = SRPTime::GetFrameCount();
  if (lastFrameCount_ == 0) {
    lastFrameCount_ = frame;
    return;
  }
  const int frames = frame - lastFrameCount_;
  if (frames <= 0) return;
  // Moved on before the text is checked, so a malformed sample takes its frames with it and the
  // next one is divided by its own span only.
  lastFrameCount_ = frame;

  const std::vector<std::string_view> parts = Split(inforStr, '|');
  if (parts.size() != kFieldCount) return;
  std::array<int64_t, kFieldCount> fields{};
  for (int i = 0; i < kFieldCount; ++i) {
    const auto value = ParseNumber<int64_t>(parts[static_cast<size_t>(i)]);
    if (!value) return;
    fields[static_cast<size_t>(i)] = *value;
  }
  // Whole-number division: 900 draw calls over 60 frames give 15. The two buffer sizes below are
  // kept as sent, not divided by frames.
  const auto perFrame = [&](size_t at) { return static_cast<int>(fields[at] / frames); };
  RenderInfo info{.glBufferDataSize = fields[0],
                  .glBufferSubDataSize = fields[1],
                  .dcCount = perFrame(2),
                  .triangleCount = perFrame(3),
                  .glCmdCount = perFrame(4),
                  .time = static_cast<int>(SRPTime::GetFrameTime())};
  // Each group has three neighbouring fields from 5 on, so group 3 reads fields 11, 12 and 13.
  // Group 0 has none and stays zero.
  for (size_t t = 1; t < kShaderTypeCount; ++t) {
    info.shaderDcAvgCounts[t] = perFrame(5 + 3 * (t - 1));
    info.shaderTriangleAvgCounts[t] = perFrame(6 + 3 * (t - 1));
    info.shaderGLCmdCounts[t] = perFrame(7 + 3 * (t - 1));
  }
  renderInfoList.push_back(info);
  // The totals must grow together with renderInfoList, because WriteGraph divides them by its
  // size.
  totalGLBufferDataSize_ += info.glBufferDataSize;
  totalGLBufferSubDataSize_ += info.glBufferSubDataSize;
  totalDcCount_ += info.dcCount;
  totalTriangle_ += info.triangleCount;
  totalGLCmdCount_ += info.glCmdCount;
  for (size_t t = 0; t < kShaderTypeCount; ++t) {
    totalShaderDcCounts_[t] += info.shaderDcAvgCounts[t];
    totalShaderTriangleCounts_[t] += info.shaderTriangleAvgCounts[t];
    totalShaderGLCmdCounts_[t] += info.shaderGLCmdCounts[t];
  }
  const auto scene = static_cast<size_t>(ShaderType::Scene), ui = static_cast<size_t>(ShaderType::UI);
  ProfileOf<WebGLSceneProfile>(Type::WebGLSceneProfile)
      ->RecordGLRenderInfo(info.shaderDcAvgCounts[scene], info.shaderTriangleAvgCounts[scene]);
  ProfileOf<WebGLUIProfile>(Type::WebGLUIProfile)->RecordGLRenderInfo(info.shaderDcAvgCounts[ui]);
}

// Builds one graph with a line for each sample. Without samples it returns the header alone and
// leaves generateData as it was.
std::string WebGLGLRenderInfoProfile::WriteGraph(size_t graph) {
  const Graph& shape = kGraphs[graph];
  std::string csv(shape.header);
  const auto n = static_cast<int64_t>(renderInfoList.size());
  for (size_t i = 0; i < renderInfoList.size(); ++i) {
    const RenderInfo& info = renderInfoList[i];
    const Row row = graph == 0   ? Row{info.glBufferDataSize / kMegabyte, info.glBufferSubDataSize / kMegabyte,
                                     info.dcCount, info.triangleCount / 1000}
                    : graph == 1 ? Grouped(info.dcCount, info.shaderDcAvgCounts)
                    : graph == 2 ? Grouped(info.triangleCount, info.shaderTriangleAvgCounts, 1000)
                                 : Grouped(info.glCmdCount, info.shaderGLCmdCounts);
    // The first graph prints four columns, since GL commands have a graph of their own; its
    // averages still name them as a fifth figure.
    csv += Joined(row, graph == 0 ? 4 : 5) + eventDic_.Write(info.time);
    // The averages over all samples go on the first line, behind its events, and into generateData
    // for the text report. Inside the loop the list has an entry, so n is never zero.
    if (i == 0) {
      GenerateData& data = generateData;
      Row averages{};
      if (graph == 0) {
        data.avgBD = static_cast<int>(totalGLBufferDataSize_ / n / kMegabyte);
        data.avgSBD = static_cast<int>(totalGLBufferSubDataSize_ / n / kMegabyte);
        data.avgDc = static_cast<int>(totalDcCount_ / n);
        // Taken from the full totals, not from the printed rows: samples of 1500 and 2500
        // triangles print 1 and 2, but average 4000 / 2 / 1000 = 2.
        data.avgTriangle = static_cast<int>(totalTriangle_ / n / 1000);
        data.avgGLCmd = static_cast<int>(totalGLCmdCount_ / n);
        averages = {data.avgBD, data.avgSBD, data.avgDc, data.avgTriangle, data.avgGLCmd};
      } else {
        const auto& totals = graph == 1   ? totalShaderDcCounts_
                             : graph == 2 ? totalShaderTriangleCounts_
                                          : totalShaderGLCmdCounts_;
        const int64_t all = graph == 1 ? totalDcCount_ : graph == 2 ? totalTriangle_ : totalGLCmdCount_;
        const int64_t unit = graph == 2 ? 1000 : 1;
        averages[0] = all / n / unit;
        Counts& kept = graph == 1   ? data.avgShaderDcCounts
                       : graph == 2 ? data.avgShaderTriangleCounts
                                    : data.avgGLCmdCounts;
        for (size_t t = 1; t <= 4; ++t) kept[t] = static_cast<int>(averages[t] = totals[t] / n / unit);
      }
      csv += Format(shape.show, averages[0], averages[1], averages[2], averages[3], averages[4]);
    }
    csv += "\n";
  }
  return csv;
}

// Starts each upload from the answer to the one before, so those of one call run one at a time,
// and a failed one does not end the chain. `next` must be a valid index into kGraphs. The weak
// pointer keeps a pending upload from holding the profile alive.
void WebGLGLRenderInfoProfile::ReportGraphs(size_t next, Completion callback) {
  const std::weak_ptr self = weak_from_this();
  WebGLProfiles::UploadFile(Format(kGraphs[next].fileName, WebGLProfiles::GetTitle()), WriteGraph(next),
                            "application/txt", [self, next, callback](bool success, const std::string& message) {
                              const auto kind = std::static_pointer_cast<WebGLGLRenderInfoProfile>(self.lock());
                              if (!kind) return;
                              // Only the last graph's answer is passed on.
                              if (next + 1 >= std::size(kGraphs)) return callback(success, message);
                              kind->ReportGraphs(next + 1, callback);
                            });
}

void WebGLGLRenderInfoProfile::Stop(Completion callback) {
  // Closed first, so that samples arriving between the uploads are dropped and the four graphs
  // cover the same ones. Samples and totals are kept, so a later start adds to them.
  isOpen = false;
  if (stopProfileAction_) stopProfileAction_();
  ReportGraphs(0, std::move(callback));
}

void WebGLGLRenderInfoProfile::GenerateReport(std::string& report, Completion callback) {
  const std::weak_ptr self = weak_from_this();
  // The text needs generateData, which is complete only once the last graph is written. The report
  // is held by reference, so it must live until the callback has run.
  ReportGraphs(0, [self, &report, callback = std::move(callback)](bool success, const std::string& message) {
    if (const auto kind = std::static_pointer_cast<WebGLGLRenderInfoProfile>(self.lock())) kind->AnalyzeReport(report);
    callback(success, message);
  });
}

// The figures already are in megabytes and thousands, as WriteGraph stored them, so nothing is
// divided here.
void WebGLGLRenderInfoProfile::AnalyzeReport(std::string& report) const {
  const GenerateData& d = generateData;
  report += Format("\n【GLRenderInfo】\n平均每秒显存分配: {0}M,  平均每秒显存数据更新: {1}M\n", d.avgBD, d.avgSBD);
  report += Format("平均DC:{0}, 场景:{1}, 角色:{2}, 特效:{3}, UI:{4}\n", d.avgDc, d.avgShaderDcCounts[1],
                   d.avgShaderDcCounts[2], d.avgShaderDcCounts[3], d.avgShaderDcCounts[4]);
  report +=
      Format("平均面数:{0}k, 场景:{1}k, 角色:{2}k, 特效:{3}k, UI:{4}k\n", d.avgTriangle, d.avgShaderTriangleCounts[1],
             d.avgShaderTriangleCounts[2], d.avgShaderTriangleCounts[3], d.avgShaderTriangleCounts[4]);
  report += Format("平均GLCmd:{0}, 场景:{1}, 角色:{2}, 特效:{3}, UI:{4}\n", d.avgGLCmd, d.avgGLCmdCounts[1],
                   d.avgGLCmdCounts[2], d.avgGLCmdCounts[3], d.avgGLCmdCounts[4]);
}

// Scenes

WebGLSceneProfile::WebGLSceneProfile() : WebGLCsvProfile(Type::WebGLSceneProfile, "{0}_scene.csv", "【Scene】") {}

void WebGLSceneProfile::OnLoadSceneBegin(std::string_view sceneName) {
  if (!isOpen) return;
  // The start of a load ends the visit before it, which has to be recorded before its item is
  // replaced.
  TryRecordScene();
  sceneItem = SceneItem{.isLoading = true, .name = std::string(sceneName)};
}

void WebGLSceneProfile::OnLoadSceneEnd(std::string_view) {
  if (!isOpen || !sceneItem) return;
  // The name is not compared; the end is taken to belong to the load begun last. Play time counts
  // from here, which leaves the loading out.
  sceneItem->isLoading = false;
  sceneItem->enterTime = Now();
}

// Frames drawn during a load are left out, so they do not affect the scene's frame rates.
void WebGLSceneProfile::Update() {
  if (isOpen && sceneItem && !sceneItem->isLoading) frameList.Add(Time::GetDeltaTime());
}

void WebGLSceneProfile::RecordGLRenderInfo(int dc, int triangle) {
  if (isOpen && sceneItem && !sceneItem->isLoading) glRenderInfoList_.push_back({dc, triangle});
}

// Folds the finished visit into its scene's record, which the first visit creates. Count and time
// add up, while the other figures keep their highest value over the visits, each on its own:
// averages of 42 and 55 frames a second leave 55, and the low figure may come from the other
// visit. The samples are emptied afterwards, so that the next visit starts with none.
void WebGLSceneProfile::TryRecordScene() {
  if (!sceneItem) return;
  RecordItem& record = recordDic[sceneItem->name];
  record.sceneName = sceneItem->name;
  ++record.enterCount;
  record.playTotalTime += Now() - sceneItem->enterTime;
  record.avgFps = std::max(record.avgFps, frameList.GetAverageFps());
  record.lowFps = std::max(record.lowFps, frameList.GetLowFps(kLowPercent));
  frameList.Clear();

  // Samples of nothing drawn are left out of both figures.
  const auto averageAndPeak = [this](int32_t GLRenderInfoItem::*field) {
    int64_t sum = 0;
    int32_t count = 0, peak = 0;
    for (const GLRenderInfoItem& sample : glRenderInfoList_) {
      if (sample.*field < 1) continue;
      sum += sample.*field;
      ++count;
      peak = std::max(peak, sample.*field);
    }
    // Draw calls of 0, 100 and 200 give an average of 150 and a peak of 200. With no sample left,
    // the average is 0 instead of a division by zero.
    return std::pair(count > 0 ? static_cast<int32_t>(sum / count) : 0, peak);
  };
  const auto [avgDc, maxDc] = averageAndPeak(&GLRenderInfoItem::dc);
  const auto [avgTriangle, maxTriangle] = averageAndPeak(&GLRenderInfoItem::triangle);
  record.avgDC = std::max(record.avgDC, avgDc);
  record.maxDC = std::max(record.maxDC, maxDc);
  record.avgTriangle = std::max(record.avgTriangle, avgTriangle);
  record.maxTriangle = std::max(record.maxTriangle, maxTriangle);
  glRenderInfoList_.clear();
  sceneItem.reset();
}

// Triangles are stored in full and cut to thousands only here. The visit still going on is not in
// the table, as it is recorded when the next load begins.
std::string WebGLSceneProfile::WriteCsv() {
  std::string csv = "name, enterCount, totalTime(s), fps, 1%low, avgDC, maxDC, avgTriangle(k), maxTriangle(k)\n";
  for (const auto& [name, r] : recordDic) {
    csv += Format("{0},{1},{2},{3:0.0},{4:0.0},{5},{6},{7},{8}\n", r.sceneName, r.enterCount,
                  static_cast<int>(r.playTotalTime), r.avgFps, r.lowFps, r.avgDC, r.maxDC, r.avgTriangle / 1000,
                  r.maxTriangle / 1000);
  }
  return csv;
}

// UI views

WebGLUIProfile::WebGLUIProfile() : WebGLCsvProfile(Type::WebGLUIProfile, "{0}_ui.csv", "【UI】") {}

// Views are known only by event names: "OpenView Bag" opens the view "Bag". The space is part of
// the prefix, and other events are ignored.
void WebGLUIProfile::AddEventName(std::string_view eventName) {
  if (eventName.starts_with(kOpenView)) return OnOpenView(eventName.substr(kOpenView.size()));
  if (eventName.starts_with(kCloseView)) OnCloseView(eventName.substr(kCloseView.size()));
}

void WebGLUIProfile::OnOpenView(std::string_view name) {
  // A view that is already open keeps its first opening time and its place in the order.
  if (std::ranges::any_of(openViewList, [&](const UIItem& item) { return item.name == name; })) return;
  openViewList.push_back({.name = std::string(name), .openTime = Now()});
}

void WebGLUIProfile::OnCloseView(std::string_view name) {
  // Searched by name over the whole list, so views may close in any order. A close without an
  // opening changes nothing.
  const auto open = std::ranges::find(openViewList, name, &UIItem::name);
  if (open == openViewList.end()) return;
  RecordItem& record = recordDic[open->name];
  record.name = open->name;
  ++record.openCount;
  record.totalTime += Now() - open->openTime;
  record.dc = std::max(record.dc, open->dc);
  // Comes last, because erasing invalidates the iterator that the lines above read from.
  openViewList.erase(open);
}

// The figure covers the whole UI and is not split between views. With A and then B open, a sample
// of 40 raises B to at least 40; A receives samples again once B has closed.
void WebGLUIProfile::RecordGLRenderInfo(int dc) {
  if (isOpen && !openViewList.empty()) openViewList.back().dc = std::max(openViewList.back().dc, dc);
}

// A view gets its row, or has its latest opening added, when it closes; one still open is not
// counted yet.
std::string WebGLUIProfile::WriteCsv() {
  std::string csv = "name, openCount, totalTime(s), dc\n";
  for (const auto& [name, r] : recordDic) {
    csv += Format("{0},{1},{2},{3}\n", r.name, r.openCount, static_cast<int>(r.totalTime), r.dc);
  }
  return csv;
}

}  // namespace tavrine
