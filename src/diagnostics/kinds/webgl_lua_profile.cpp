/*
 * Drives a script-side profiler through the actions given to SetLuaAction, offers a button for
 * each of its three modes, and uploads the text that a run returns. One mode runs at a time: a
 * click stops another running mode, then starts or stops its own, while Update asks once a second
 * whether the run should be reported and begun again. Summary runs are also merged into a file
 * shared by all devices, where records with the same tag and name become one. A second kind
 * collects trace chunks, joins them into one JSON text and posts it to the log service.
 */
#include "diagnostics/kinds/webgl_lua_profile.h"

#include "core/scheduling/srp_scheduler.h"
#include "core/srp_time.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/net/web_request.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "host/webgl_channel_agent.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

using Type = WebGLLuaProfile::LuaProfileType;
using State = WebGLLuaProfile::State;
using Record = WebGLLuaProfile::LuaRecordItem;

constexpr std::string_view kSummaryFile = "alldevice_lua_summary.csv";
constexpr std::string_view kSummaryHeader =
    "tag, name, costTime(ms), totalCostTime(ms), costMem, totalCostMem(ms), totalCount\n";
constexpr std::string_view kMemoryHeader =
    "tag, name, costMem(kb), totalCostmem(kb), selfCostMem(kb), selfTotalCostmem(kb), totalCount\n";
constexpr std::string_view kLogCollectPath = "/profile/report?game_id=M9_vl_qot";
constexpr int kEmbedUploadTimeout = 120;

struct Mode {
  State state;
  std::string_view running, idle;
};

/// By LuaProfileType.
constexpr Mode kModes[] = {
    {State::CPUProfiling, "结束Cpu", "开始Cpu"},
    {State::SummaryProfiling, "结束监测", "开始监测"},
    {State::MemoryProfiling, "结束Mem", "开始Mem"},
};
/// The order in which the buttons are made, and the other two modes that a mode's button stops first.
constexpr Type kViewOrder[] = {Type::CPU, Type::Memory, Type::Summary};
// Indexed by LuaProfileType as `kModes` is, not by button order: the rows belong to CPU, Summary
// and Memory.
constexpr Type kStopsFirst[][2] = {
    {Type::Memory, Type::Summary}, {Type::CPU, Type::Memory}, {Type::CPU, Type::Summary}};

const Mode& ModeOf(Type type) { return kModes[static_cast<int>(type)]; }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string_view line : Split(text, '\n')) lines.emplace_back(line);
  return lines;
}

/// A line of seven or more fields whose five numbers are integers.
std::optional<Record> ParseRecord(std::string_view line) {
  const std::vector<std::string_view> fields = Split(line, ',');
  if (fields.size() < 7) return std::nullopt;
  Record record{.tag = std::string(fields[0]), .name = std::string(fields[1])};
  int* numbers[] = {&record.costTime, &record.totalCostTime, &record.costMem, &record.totalCostMem, &record.totalCount};
  for (size_t i = 0; i < 5; ++i) {
    // Trimming accepts the blanks that may follow a comma. A header row is turned away here, since
    // its third field is not a number.
    const auto value = ParseNumber<int>(Trim(fields[i + 2]));
    if (!value) return std::nullopt;
    *numbers[i] = *value;
  }
  return record;
}

// Single costs keep the larger value and totals add up: a kept costTime 5, totalCostTime 20 and
// totalCount 4 merged with 8, 10 and 2 give 8, 30 and 6.
void Merge(std::vector<Record>& into, const Record& record) {
  for (Record& kept : into) {
    if (kept.tag != record.tag || kept.name != record.name) continue;
    kept.costMem = std::max(kept.costMem, record.costMem);
    kept.costTime = std::max(kept.costTime, record.costTime);
    kept.totalCostTime += record.totalCostTime;
    kept.totalCostMem += record.totalCostMem;
    kept.totalCount += record.totalCount;
    return;
  }
  into.push_back(record);
}

/// UTF-16 units of a UTF-8 text: one for each character, two for one outside the basic plane.
int CountUtf16(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of the form 10xxxxxx continue a character and are skipped. A first byte from 0xF0 up
    // starts a four-byte character, which takes a surrogate pair in UTF-16.
    if ((byte & 0xC0) != 0x80) count += byte >= 0xF0 ? 2 : 1;
  }
  return count;
}

// Removes the continuation bytes and then the first byte, so a separator of several bytes goes as
// a whole and no broken UTF-8 is left.
void DropLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

// Both parameters are taken by value because the routine goes on after its caller has returned;
// references to the caller's temporaries would dangle after the first wait.
Routine RoutinePostForm(std::string url, WebForm form) {
  const auto request = WebRequest::PostForm(url, form, kEmbedUploadTimeout);
  co_await Until([&] { return request->IsDone(); });
  if (!request->IsSuccess()) {
    Log::Error(Format("RequestPost失败! {0} result:{1} error:{2}", url, request->GetResult(), request->GetError()));
    co_return;
  }
  // Written at error level, so a listening WebGLErrorLogProfile, which skips Info entries, records
  // this line as well.
  Log::Error(Format("RequestPost成功 {0}", url));
}

}  // namespace

// The flags are read in the first Start, so they have to be set before it.
void WebGLLuaProfile::SetIsAutoLuaProfile(bool isAutoCpu, bool isAutoSummary, bool isAutoMem) {
  isAutoLuaCpuProfile = isAutoCpu;
  isAutoLuaSummaryProfile = isAutoSummary;
  isAutoLuaMemProfile = isAutoMem;
}

// Each action may be empty: start then does nothing, stop and info count as an empty text, and the
// check counts as no.
void WebGLLuaProfile::SetLuaAction(StartProfileLuaAction start, StopProfileLuaAction stop, GetProfileInfoAction info,
                                   CheckProfileIsNeedCompleteAction check) {
  startProfileLuaAction_ = std::move(start);
  stopProfileLuaAction_ = std::move(stop);
  getProfileInfoAction_ = std::move(info);
  checkProfileIsNeedComplete_ = std::move(check);
}

void WebGLLuaProfile::SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) {
  btnTemplate_ = std::move(buttonTemplate);
  consoleText_ = std::move(console);
  parentBtn_ = std::move(parent);
}

void WebGLLuaProfile::CreateView() {
  // Set before the test below, so a Start without template or parent button also counts as done.
  // SetView therefore has to come before the first Start.
  isViewCreated = true;
  if (!btnTemplate_ || !parentBtn_) return;
  btnTemplate_->SetActive(true);
  const Ref<Transform> parent = btnTemplate_->GetTransform()->GetParent();
  const std::weak_ptr self = weak_from_this();
  for (const Type type : kViewOrder) {
    const Ref<SceneObject> clone = Instantiate(btnTemplate_, parent);
    viewList.push_back(clone);
    if (const Ref<Text> label = clone->GetComponentInChildren<Text>(true))
      label->SetText(std::string(ModeOf(type).idle));
    const Ref<Button> button = clone->GetComponent<Button>();
    // Listeners that came along from the template are removed, so that a click runs this mode and
    // nothing else.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self, type] {
      if (const auto kind = std::static_pointer_cast<WebGLLuaProfile>(self.lock())) kind->OnClickModeBtn(type);
    });
    // The clone is already in the list, so the buttons follow the parent button directly: with
    // that at 4, CPU, Memory and Summary get 5, 6 and 7.
    clone->GetTransform()->SetSiblingIndex(parentBtn_->GetTransform()->GetSiblingIndex() +
                                           static_cast<int>(viewList.size()));
  }
  btnTemplate_->SetActive(false);
}

void WebGLLuaProfile::Start() {
  isOpen = true;
  // Opening again shows the existing buttons and returns, so the automatic modes below start on
  // the first Start only.
  if (isViewCreated) {
    for (const Ref<SceneObject>& view : viewList) {
      if (view) view->SetActive(true);
    }
    return;
  }
  CreateView();
  // One mode can run at a time, so when several flags are set memory goes before CPU, and CPU
  // before summary.
  if (isAutoLuaMemProfile) return OnClickMemoryProfileBtn();
  if (isAutoLuaCpuProfile) return OnClickCpuProfileBtn();
  if (isAutoLuaSummaryProfile) OnClickSummaryProfileBtn();
}

void WebGLLuaProfile::Stop(Completion callback) {
  // `state` is left as it is; Update makes no checks until the next Start.
  isOpen = false;
  for (const Ref<SceneObject>& view : viewList) {
    if (view) view->SetActive(false);
  }
  callback(true, "");
}

void WebGLLuaProfile::OnClickModeBtn(Type type) {
  // Stopping the others first brings `state` to None, so one click switches modes. With CPU
  // running, a click on Summary uploads the CPU text and then starts Summary.
  for (const Type other : kStopsFirst[static_cast<int>(type)]) TryStop(other);
  if (state == ModeOf(type).state) {
    state = State::None;
    StopAndReport();
  } else if (state == State::None) {
    state = ModeOf(type).state;
    StartProfile(type);
  }
  ShowLabel(type);
}

void WebGLLuaProfile::TryStop(Type type) {
  // Does nothing unless this very mode runs, so it can be called for each of the others.
  if (state != ModeOf(type).state) return;
  state = State::None;
  ShowLabel(type);
  StopAndReport();
}

void WebGLLuaProfile::StartProfile(Type type) {
  // Unlike `state`, this stays set after a stop, because Report chooses the file and its format by
  // it. It must not change between the stop of a run and its Report.
  profileType = type;
  if (startProfileLuaAction_) startProfileLuaAction_(static_cast<int>(type));
}

void WebGLLuaProfile::ShowLabel(Type type) {
  // Button i belongs to `kViewOrder[i]`, the order in which CreateView made them.
  for (size_t i = 0; i < viewList.size() && i < std::size(kViewOrder); ++i) {
    if (kViewOrder[i] != type || !viewList[i]) continue;
    const Mode& mode = ModeOf(type);
    if (const Ref<Text> label = viewList[i]->GetComponentInChildren<Text>(true))
      label->SetText(std::string(state == mode.state ? mode.running : mode.idle));
  }
}

void WebGLLuaProfile::Say(const std::string& message) {
  if (consoleText_) consoleText_->SetText(message);
}

void WebGLLuaProfile::StopAndReport() {
  const std::string text = stopProfileLuaAction_ ? stopProfileLuaAction_() : "";
  Say("正在上传，请稍候...");
  const std::weak_ptr self = weak_from_this();
  // Report reads `profileType` before it returns, so the caller may start another mode at once
  // while the upload still runs.
  Report(text, [self](bool success, const std::string& message) {
    if (const auto kind = std::static_pointer_cast<WebGLLuaProfile>(self.lock()))
      kind->Say(success ? "上传成功" : Format("上传失败，原因：{0}", message));
  });
}

void WebGLLuaProfile::Report(const std::string& content, Completion callback) {
  const std::string title = WebGLProfiles::GetTitle();
  if (profileType == Type::CPU) {
    // The running number gives each CPU trace a name of its own; the other two modes write to one
    // name for each title.
    return WebGLProfiles::UploadFile(Format("{0}_luacpu{1}.json", title, fileCount++), content, "application/json",
                                     std::move(callback));
  }
  const std::vector<std::string> lines = SplitLines(content);
  if (profileType == Type::Memory) generateData.summaryCount = static_cast<int>(lines.size());
  std::string csv(profileType == Type::Memory ? kMemoryHeader : kSummaryHeader);
  for (const std::string& line : lines) csv += line + "\n";
  if (profileType == Type::Memory) {
    return WebGLProfiles::UploadFile(Format("{0}_luamem.csv", title), csv, "application/csv", std::move(callback));
  }
  // The merge waits until this device's own file is up. The lines are captured by copy because the
  // answer may come after this call has ended.
  WebGLProfiles::UploadFile(Format("{0}_luasummary.csv", title), csv, "application/csv",
                            [lines, callback](bool success, const std::string& message) {
                              if (!success) return callback(false, message);
                              MergeAllSummaryRecord(lines, callback);
                            });
}

void WebGLLuaProfile::MergeAllSummaryRecord(const std::vector<std::string>& lines, Completion callback) {
  std::vector<Record> records;
  for (const std::string& line : lines) {
    // Lines that are not records are in the device's own file but are left out of the merge.
    if (auto record = ParseRecord(line)) records.push_back(std::move(*record));
  }
  // With no record to add, the shared file is not touched.
  if (records.empty()) return callback(true, "");
  WebGLProfiles::DownloadFile(kSummaryFile, [records, callback](bool success, bool isMissing, const std::string& text) {
    // Only a service that has no such file yet makes this device start it; any other failure would overwrite it.
    if (!success && !isMissing) return callback(false, Format("合并汇总记录失败，{0}", text));
    // Filled afresh from the download, which already holds the totals merged before; adding them
    // to the old list would count them twice.
    recordList.clear();
    if (success) {
      const std::vector<std::string> kept = SplitLines(text);
      // Starts at 1 to pass over the header. The empty piece after the last line break has too few
      // fields and drops out in ParseRecord.
      for (size_t i = 1; i < kept.size(); ++i) {
        if (auto record = ParseRecord(kept[i])) recordList.push_back(std::move(*record));
      }
    }
    for (const Record& record : records) Merge(recordList, record);
    std::string csv(kSummaryHeader);
    for (const Record& r : recordList) {
      csv += Format("{0},{1},{2},{3},{4},{5},{6}\n", r.tag, r.name, r.costTime, r.totalCostTime, r.costMem,
                    r.totalCostMem, r.totalCount);
    }
    WebGLProfiles::UploadFile(std::string(kSummaryFile), csv, "application/csv",
                              [callback](bool uploaded, const std::string& message) {
                                callback(uploaded, uploaded ? message : Format("合并汇总记录失败，{0}", message));
                              });
  });
}

void WebGLLuaProfile::GenerateReport(std::string& report, Completion callback) {
  if (state == State::None) return callback(true, "");
  // Asks for the text so far through the info action and not the stop action, and leaves `state`
  // alone.
  const std::string text = getProfileInfoAction_ ? getProfileInfoAction_() : "";
  const std::weak_ptr self = weak_from_this();
  // `report` is held by reference until the upload is answered, so it must outlive this call.
  Report(text, [self, &report, callback = std::move(callback)](bool success, const std::string& message) {
    const auto kind = std::static_pointer_cast<WebGLLuaProfile>(self.lock());
    if (!kind) return;
    report += "\n【LuaSummaryProfile】\n";
    if (kind->state == State::SummaryProfiling)
      report += Format("热点函数个数：{0}, \n", kind->generateData.summaryCount);
    callback(success, message);
  });
}

void WebGLLuaProfile::Update() {
  if (!isOpen || state == State::None) return;
  const float now = SRPTime::GetFrameTime();
  // After a check at 10.0 the next comes in the first frame later than 11.0, so the script is not
  // asked in every frame.
  if (now <= nextCheckAutoReportTime_) return;
  nextCheckAutoReportTime_ = now + 1;
  if (!checkProfileIsNeedComplete_ || !checkProfileIsNeedComplete_()) return;
  // `state` does not change over this restart, so the button keeps its label.
  StopAndReport();
  // In the mode that runs: a restart in another would hand its text to the wrong report.
  StartProfile(profileType);
}

void WebGLLuaProfile::OnEnterGameScene() {
  if (state != State::SummaryProfiling) return;
  // The returned text is dropped on purpose of the restart: the summary then covers the time from
  // entering the scene.
  if (stopProfileLuaAction_) stopProfileLuaAction_();
  StartProfile(profileType);
}

// Embedded traces

void WebGLEmbedLuaProfile::Profile(const std::string& content, bool isCpu) {
  if (content.empty()) return;
  (isCpu ? cpuProfileList : memProfileList).push_back(content);
  // Two bytes for each UTF-16 unit, so "ab" adds 4. Both lists count into the one sum.
  cacheSize += 2 * CountUtf16(content);
}

// Joins the chunks into one trace and empties the list. Each chunk must end with a one-character
// separator, as the last one is cut off: "{a}," and "{b}," end as "{a},", a line break, and
// "{b}]}".
std::string WebGLEmbedLuaProfile::Concat(bool isCpu) {
  std::vector<std::string>& list = isCpu ? cpuProfileList : memProfileList;
  if (list.empty()) return "";
  std::string text = "{\n\"traceEvents\": [\n";
  for (const std::string& chunk : list) text += chunk + "\n";
  // The line break, and the separator that the last chunk ends with.
  text.pop_back();
  DropLastCharacter(text);
  text += "]}";
  list.clear();
  return text;
}

void WebGLEmbedLuaProfile::Report(const std::string& fileName, bool isCpu) {
  // Runs before the address is tested, so the chunks are let go even when there is no service to
  // post them to.
  const std::string text = Concat(isCpu);
  cacheSize = 0;
  const std::string& base = WebGLChannelAgent::GetSetting().logCollectUrl;
  if (text.empty() || base.empty()) return;
  // The line tells of the hand-over; the post's own line, success or failure, follows when it has been answered.
  Log::Error(Format("[WebGLChannelAgent] UploadFile Succ {0}", fileName));
  WebForm form;
  form.AddFile("file", text, fileName, "application/json");
  // The form is moved into the routine, which keeps it until the post has been answered.
  SRPScheduler::RunRoutine(RoutinePostForm(Format("{0}{1}", base, kLogCollectPath), std::move(form)));
}

}  // namespace tavrine
