/*
 * Builds one text report by asking the profile kinds one after another, then uploads it. The
 * button and the timer in Update both go through the click handler, which first fetches the
 * battery level. StepReport starts one kind and is called again by its callback until none is
 * left, when StepReportComplete takes over. The shared state holds the starting moment and the
 * current report; callbacks compare their own report with it to notice that theirs was given up.
 */
#include "diagnostics/webgl_generate_reports.h"

#include "core/game_state.h"
#include "core/profiling/webgl_base_profile.h"
#include "core/report_service.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/base/format.h"
#include "engine/math/math.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

constexpr int kKindCount = static_cast<int>(WebGLProfileType::MaxCount);
/// On the internal network a client on content packages makes a report by itself this often, at most so many times
/// a run.
constexpr int kAutoGenerateSeconds = 600;
constexpr int kAutoGenerateMaxCount = 3;
constexpr std::string_view kIdleLabel = "生成分析报告";

struct Moment {
  std::string timeStr;
  float time = 0;
  int battery = 0;
  int roleLevel = 0;
};

/// One report in the making. The kinds write into its text until they call back, so their callbacks hold it.
struct Report {
  std::string text;
  int generateIndex = 0;
};

struct State {
  Moment start;
  std::shared_ptr<Report> report;
  int nextAutoGenerateTime = 0;
  int autoGenerateCounts = 0;
} state;

// The view is kept outside the state, so the reset in OnGameStop leaves the button and the text
// attached.
Ref<Button> generateBtn;
Ref<Text> consoleText;

Moment Now(int battery) {
  const DateTime& clock = SRPTime::GetFrameDateTimeNow();
  return {Format("{0:D2}:{1:D2}:{2:D2}", clock.hour, clock.minute, clock.second), SRPTime::GetFrameTime(), battery,
          GameState::roleLevel};
}

void Show(const Ref<Text>& label, std::string_view text) {
  if (label) label->SetText(std::string(text));
}

void ShowOnButton(std::string_view text) {
  Show(generateBtn ? generateBtn->GetComponentInChildren<Text>(true) : nullptr, text);
}

void PlanAutoReport() { state.nextAutoGenerateTime = Saturate(SRPTime::GetFrameTime()) + kAutoGenerateSeconds; }

// The drain is positive when the level fell: from 90 to 84 in 12 minutes is 6, or 0.5 a minute.
// With no time passed the rate is given as 0 instead of dividing by zero.
std::string GenerateBaseInfo(const Moment& start, const Moment& end) {
  const float minutes = (end.time - start.time) / 60;
  const int drain = start.battery - end.battery;
  return Format("游戏在线时长:{0}min, {1}-{2} , 等级:Lv.{3} - Lv.{4}\n", Saturate(minutes), start.timeStr, end.timeStr,
                start.roleLevel, end.roleLevel) +
         Format("功耗:{0}格电，{1}格电/分钟\n", drain, Format("{0:0.0}", minutes > 0 ? drain / minutes : 0));
}

void StepReportComplete(const std::shared_ptr<Report>& report) {
  const std::string fileName = Format("{0}_reports.txt", WebGLProfiles::GetTitle());
  // Captures by value, because the upload may end after this function has returned.
  const auto uploaded = [report, fileName](bool success, const std::string& message) {
    if (!success) WebGLLogs::LogError(Format("[WebGLGenerateReports] {0} was not uploaded: {1}", fileName, message));
    if (state.report != report) return;
    // Clearing the report is what allows the next one to start.
    state.report = nullptr;
    Show(consoleText, "分析完成");
    ShowOnButton(kIdleLabel);
  };
  if (!IReportService::instance) return uploaded(false, "the client is not running");
  IReportService::instance->UploadFile(fileName, report->text, "application/txt", uploaded);
}

void StepReport(const std::shared_ptr<Report>& report) {
  // A restart has given it up.
  if (state.report != report) return;
  if (report->generateIndex == kKindCount) return StepReportComplete(report);
  const int position = ++report->generateIndex;
  // Positions count up from 1 while the types run down from the highest: with 5 kinds, positions 1
  // to 5 give types 4 to 0.
  const auto profile = WebGLProfiles::GetProfile(static_cast<WebGLProfileType>(kKindCount - position));
  Show(consoleText, Format("正在分析: {0},{1}/{2}", profile->GetClassName(), position, kKindCount));
  // The result is ignored, so a kind that fails does not keep the rest out of the report.
  profile->GenerateReport(report->text, [report](bool, const std::string&) { StepReport(report); });
}

void StartReport(const Moment& end) {
  // The report goes into the state before the first step, which would otherwise take it for one
  // given up and return.
  const auto report = state.report = std::make_shared<Report>(GenerateBaseInfo(state.start, end));
  StepReport(report);
}

}  // namespace

void WebGLGenerateReports::SetView(Ref<Button> button, Ref<Text> text) {
  generateBtn = std::move(button);
  consoleText = std::move(text);
  generateBtn->onClick.AddListener(&OnClickGenerateReporstBtn);
  ShowOnButton(kIdleLabel);
}

void WebGLGenerateReports::OnClickGenerateReporstBtn() {
  if (state.report) return;
  WebGLProfiles::GetSystemBatteryAsync([](int battery) {
    // Tested again because the battery level arrives later: two clicks may both be waiting for it,
    // and only the first may start a report.
    if (state.report) return;
    ShowOnButton("正在分析...");
    StartReport(Now(battery));
  });
}

void WebGLGenerateReports::OnEnterGameScene() {
  WebGLProfiles::GetSystemBatteryAsync([](int battery) { state.start = Now(battery); });
  // Elsewhere the planned time stays 0, which Update takes as switched off.
  if (SystemInfos::GetIsInsideNetWork() && SystemInfos::GetIsAssetBundle()) PlanAutoReport();
}

void WebGLGenerateReports::Update() {
  if (state.nextAutoGenerateTime <= 0 || SRPTime::GetFrameTime() < state.nextAutoGenerateTime) return;
  if (state.autoGenerateCounts >= kAutoGenerateMaxCount) return;
  ++state.autoGenerateCounts;
  // The next time is set before the click, so an attempt ignored because a report is running still
  // uses up one of the allowed times and waits the full interval again.
  PlanAutoReport();
  OnClickGenerateReporstBtn();
}

// Drops the report, the timer and the count together. Callbacks still on their way hold their own
// report, find that it no longer matches and stop.
void WebGLGenerateReports::OnGameStop() { state = {}; }

}  // namespace tavrine
