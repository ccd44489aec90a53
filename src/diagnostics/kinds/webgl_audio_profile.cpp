/*
 * Runs the audio test as a state machine that Update advances frame by frame. For each clip it
 * goes from WaitUpload through Uploading, ReadyPlay and WaitPlay to Playing, and back to
 * WaitUpload for the next one. Update, the upload's answer and the player's callbacks all move the
 * shared testingState and curIndex. The states of the clips are written to the log before each
 * play, and ReadLog can restore them for a later run.
 */
#include "diagnostics/kinds/webgl_audio_profile.h"

#include <algorithm>

#include "audio/backends/webgl_web_audio.h"
#include "audio/backends/webgl_wx_audio_setting.h"
#include "core/report_service.h"
#include "core/srp_time.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

using State = WebGLAudioProfile::AudioState;
using Testing = WebGLAudioProfile::TestingState;

// Indexed by AudioState, so the order must match the enum. These spellings are also what the log
// stores and ParseState looks up; a changed one would make lines of earlier logs unreadable.
constexpr std::string_view kStateNames[] = {"Unkonwn", "PlayError", "Playing", "PlaySucc", "PlayCrash"};

std::optional<State> ParseState(std::string_view name) {
  const auto found = std::ranges::find(kStateNames, name);
  if (found == std::end(kStateNames)) return std::nullopt;
  return static_cast<State>(found - std::begin(kStateNames));
}

// Clips a run passes over. PlayCrash is among them, so a resumed run does not play the clip that
// ended the last one; PlayError and Unkonwn are not, so those are tried again.
bool IsDone(State state) { return state == State::Playing || state == State::PlaySucc || state == State::PlayCrash; }

}  // namespace

void WebAudioTestPlayer::PlayAudio(const std::string& path, Action playEndCallback, Action playStartCallback) {
  item_ = WebGLWebAudio::PlayAudioClip(path, false, std::move(playEndCallback), std::move(playStartCallback));
}

void WebAudioTestPlayer::StopAudio() {
  // The member is emptied before the clip is stopped, so a second call finds nothing to stop.
  if (const auto item = std::static_pointer_cast<WebGLWebAudio::AudioSourceItem>(std::exchange(item_, nullptr))) {
    WebGLWebAudio::StopAudioClip(item);
  }
}

WebGLAudioProfile::WebGLAudioProfile() : audioProfile(std::make_shared<WebAudioTestPlayer>()) {}

// With the view marked as not created, the next Start builds the buttons and the clip list again,
// for which the setting has to be supplied anew.
void WebGLAudioProfile::OnGameStop() {
  isOpen = false;
  view.viewList.clear();
  view.isViewCreated = false;
  audioSetting = nullptr;
}

void WebGLAudioProfile::SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) {
  view.SetView(std::move(buttonTemplate), std::move(console), std::move(parent));
}

void WebGLAudioProfile::Start() {
  if (!audioProfile) return Say("No Profile");
  isOpen = true;
  // An existing view is only shown again. The clip list, curIndex and testingState are kept, so a
  // run that Stop interrupted goes on from there.
  if (view.isViewCreated) return view.Show(true);
  CreateView();
  Init();
}

void WebGLAudioProfile::Stop(Completion callback) {
  isOpen = false;
  view.Show(false);
  callback(true, "");
}

void WebGLAudioProfile::CreateView() {
  // The template is shown only while it is being cloned.
  view.SetTemplateActive(true);
  cleanBtn = view.AddButton("继续上一次的测试", OnKind(*this, &WebGLAudioProfile::OnClickLastTestBtn), false);
  testingBtn = view.AddButton("开启新的测试", OnKind(*this, &WebGLAudioProfile::OnClickNewTestingBtn), false);
  testingState = Testing::None;
  view.SetTemplateActive(false);
  view.isViewCreated = true;
}

void WebGLAudioProfile::Init() {
  audioItems.clear();
  if (!audioSetting || audioSetting->audioList.empty()) return Say("audioSetting 异常");
  for (const auto& clip : audioSetting->audioList) {
    if (!clip.path.empty()) audioItems.push_back({clip.path, clip.length, clip.md5, State::Unkonwn});
  }
  // Clips of equal length keep the order of the setting.
  std::ranges::stable_sort(audioItems, {}, &AudioItem::length);
}

void WebGLAudioProfile::OnClickNewTestingBtn() {
  if (testingState != Testing::None) return;
  testingState = Testing::WaitUpload;
  curIndex = 0;
}

void WebGLAudioProfile::OnClickLastTestBtn() {
  // Ignores clicks while a run or a download is under way.
  if (testingState != Testing::None) return;
  testingState = Testing::Downloading;
  Say("正在下载已收集的日志...");
  // The handler uses a bare this, which holds because Download calls it only while it has locked
  // the profile.
  Download([this] {
    testingState = Testing::WaitUpload;
    curIndex = 0;
  });
}

// Calls `complete` after a failed download as well, so a first run without any log starts with the
// states the clips already have.
void WebGLAudioProfile::Download(Action complete) {
  const std::weak_ptr self = weak_from_this();
  const IReportService::Completion answer = [self, complete](bool success, const std::string& text) {
    const auto held = std::static_pointer_cast<WebGLAudioProfile>(self.lock());
    if (!held) return;
    if (success) {
      held->Say("下载成功, 开始收集");
      held->ReadLog(text);
    } else {
      held->Say("下载失败，如果不是首次收集，请检查！");
    }
    complete();
  };
  // The log is read back from the address it was uploaded to, through the host loader as every upload goes.
  if (!IReportService::instance) return answer(false, "");
  IReportService::instance->DownLoadFile(std::string(kLogName), answer);
}

void WebGLAudioProfile::ReadLog(const std::string& text) {
  StringMap<std::pair<std::string, State>> listed;
  for (const std::string_view line : Split(text, '\n')) {
    const std::vector<std::string_view> parts = Split(line, '#');
    // A usable line has three parts, such as "a.mp3#12ab#PlaySucc". Shorter ones, such as an empty
    // last line, are skipped, and so are unknown state names; of repeated paths the first counts.
    if (parts.size() <= 2) continue;
    const std::optional<State> state = ParseState(parts[2]);
    if (state) listed.try_emplace(std::string(parts[0]), std::string(parts[1]), *state);
  }
  for (AudioItem& item : audioItems) {
    const auto* found = FindValue(listed, item.path);
    // A different md5 means that the clip has changed since, so its old result does not apply and
    // it is tested again.
    if (found && found->first == item.md5) item.state = found->second;
  }
}

void WebGLAudioProfile::Update() {
  if (!isOpen) return;
  const int count = static_cast<int>(audioItems.size());
  const float now = SRPTime::GetFrameTime();
  switch (testingState) {
    case Testing::WaitUpload:
      // Past the last clip a final upload stores the last result; ReportCallBack then sees the
      // same index and ends the test.
      if (curIndex >= count) return Upload();
      // Passes over one finished clip per frame, without an upload.
      if (IsDone(audioItems[curIndex].state)) {
        ++curIndex;
        return;
      }
      // The mark goes into the log before the clip plays and is replaced once it starts or ends.
      // If the client dies in between, the uploaded log still says PlayCrash.
      audioItems[curIndex].state = State::PlayCrash;
      return Upload();
    case Testing::ReadyPlay:
      if (curIndex < count) PlayAudio(audioItems[curIndex]);
      return;
    case Testing::WaitPlay:
      // Also the way out when there is no player or it never calls back. The clip still carries
      // PlayCrash from before the upload, so WaitUpload then counts it as done and moves on.
      if (now - playBeginTime <= kTimeOut) return;
      Say(Format("播放音频超时，跳过 {0}", audioItems[curIndex].path));
      testingState = Testing::WaitUpload;
      return StopAudio();
    case Testing::Playing:
      if (now - playBeginTime <= kTimeOut) return;
      // curIndex is not raised here: the state Playing counts as done, so WaitUpload steps to the
      // next clip.
      testingState = Testing::WaitUpload;
      Say(Format("跳过音频 {0}", audioItems[curIndex].path));
      return StopAudio();
    default:
      return;
  }
}

std::string WebGLAudioProfile::WriteLog() const {
  std::string text;
  for (const AudioItem& item : audioItems) {
    text += Format("{0}#{1}#{2}\n", item.path, item.md5, kStateNames[static_cast<int>(item.state)]);
  }
  return text;
}

void WebGLAudioProfile::Upload() {
  // Set before the upload is requested, so that Update stays idle until ReportCallBack picks the
  // next state.
  testingState = Testing::Uploading;
  Say("正在上传....");
  const std::weak_ptr self = weak_from_this();
  WebGLProfiles::UploadFile(std::string(kLogName), WriteLog(), "application/json",
                            [self](bool success, const std::string& info) {
                              if (const auto held = std::static_pointer_cast<WebGLAudioProfile>(self.lock()))
                                held->ReportCallBack(success, info);
                            });
}

void WebGLAudioProfile::ReportCallBack(bool succ, const std::string& info) {
  Say(succ ? "上报成功" : Format("上报失败：{0}", info));
  if (succ && curIndex >= static_cast<int>(audioItems.size())) {
    testingState = Testing::None;
    return Say("Test Finish");
  }
  // A failed upload ends the run rather than playing a clip whose crash mark did not reach the
  // log.
  testingState = succ ? Testing::ReadyPlay : Testing::None;
}

// Binds a position instead of a reference to the clip. A callback that comes after the profile is
// gone, or when the list has become too short for the index, does nothing.
std::function<void()> WebGLAudioProfile::OnItem(void (WebGLAudioProfile::*handler)(AudioItem&), size_t index) {
  return [weak = std::weak_ptr(std::static_pointer_cast<WebGLAudioProfile>(shared_from_this())), handler, index] {
    const auto held = weak.lock();
    if (held && index < held->audioItems.size()) (held.get()->*handler)(held->audioItems[index]);
  };
}

void WebGLAudioProfile::PlayAudio(AudioItem& item) {
  // State and start time are set before the player is called, so a callback that arrives during
  // that call is not overwritten.
  testingState = Testing::WaitPlay;
  playBeginTime = SRPTime::GetFrameTime();
  Say(Format("开始下载音频 {0}", item.path));
  Log::Error(Format("PlayAudio {0}", item.path));
  // Derived from the address, so `item` must be an element of audioItems and not a copy.
  const auto index = static_cast<size_t>(&item - audioItems.data());
  if (audioProfile) {
    audioProfile->PlayAudio(item.path, OnItem(&WebGLAudioProfile::OnPlayEnd, index),
                            OnItem(&WebGLAudioProfile::OnPlayBegin, index));
  }
}

void WebGLAudioProfile::StopAudio() {
  if (audioProfile) audioProfile->StopAudio();
}

void WebGLAudioProfile::OnPlayBegin(AudioItem& item) {
  Log::Info(Format("PlayAudioBegin {0}", item.path));
  Say(Format("正在播放音频 {0}  {1}/{2}", item.path, curIndex, audioItems.size()));
  testingState = Testing::Playing;
  item.state = State::Playing;
  // Restarts the limit for the play itself: a clip requested at 10 s that sounds at 12.5 s is cut
  // off after 15.5 s, not 13 s.
  playBeginTime = SRPTime::GetFrameTime();
}

void WebGLAudioProfile::OnPlayEnd(AudioItem& item) {
  Log::Info(Format("PlayAudioEnd {0}", item.path));
  Say(Format("播放音频结束 {0}  {1}/{2}", item.path, curIndex, audioItems.size()));
  // Only OnPlayBegin sets Playing, so an end without a start is recorded as PlayError.
  item.state = item.state == State::Playing ? State::PlaySucc : State::PlayError;
  testingState = Testing::WaitUpload;
  ++curIndex;
}

}  // namespace tavrine
