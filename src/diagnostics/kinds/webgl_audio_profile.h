#pragma once

#include <string>
#include <vector>

#include "core/profiling/webgl_base_profile.h"
#include "diagnostics/kinds/sub_view.h"
#include "engine/base/callback.h"

namespace tavrine {

class WebGLWXAudioSetting;

/// A player that the audio test plays its clips through.
class BaseAudioProfile {
 public:
  virtual ~BaseAudioProfile() = default;
  /// Starts the clip; `playStartCallback` when it sounds, `playEndCallback` when it is over.
  virtual void PlayAudio(const std::string& /*path*/, Action /*playEndCallback*/, Action /*playStartCallback*/) {}
  virtual void StopAudio() {}
};

/// Plays through the web audio back end, as the game's sounds do.
class WebAudioTestPlayer final : public BaseAudioProfile {
 public:
  void PlayAudio(const std::string& path, Action playEndCallback, Action playStartCallback) override;
  void StopAudio() override;

 private:
  std::shared_ptr<void> item_;
};

/// The audio test of the profiler panel: plays every clip of the audio setting, shortest first, through the attached
/// player, and keeps a result per clip in a log on the report server. The log is uploaded before each clip with that
/// clip marked as a crash, so a client that dies while it plays leaves the culprit named, and a later run can go on
/// from the downloaded log.
class WebGLAudioProfile final : public WebGLBaseProfile {
 public:
  enum class AudioState { Unkonwn, PlayError, Playing, PlaySucc, PlayCrash };
  enum class TestingState { None, Downloading, WaitUpload, Uploading, ReadyPlay, WaitPlay, Playing };
  struct AudioItem {
    std::string path;
    float length = 0;
    std::string md5;
    AudioState state = AudioState::Unkonwn;
  };
  static constexpr std::string_view kLogName = "audio_tm47.txt";
  /// Longest wait for a clip to start, and longest play, in seconds.
  static constexpr float kTimeOut = 3;

  WebGLAudioProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLAudioProfile"; }

  void OnGameStop() override;
  void SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) override;
  void Start() override;
  void Stop(Completion callback) override;
  void Update() override;

  void SetAudioSetting(Ref<WebGLWXAudioSetting> setting) { audioSetting = std::move(setting); }
  void SetAudioProfile(std::shared_ptr<BaseAudioProfile> player) { audioProfile = std::move(player); }

  void OnClickNewTestingBtn();
  void OnClickLastTestBtn();
  void PlayAudio(AudioItem& item);
  void StopAudio();
  void OnPlayBegin(AudioItem& item);
  void OnPlayEnd(AudioItem& item);
  void Upload();
  void Download(Action complete);
  void ReportCallBack(bool succ, const std::string& info);
  /// The log's text: a line per clip.
  std::string WriteLog() const;

  SubView view;
  Ref<Button> cleanBtn, testingBtn;
  TestingState testingState = TestingState::None;
  Ref<WebGLWXAudioSetting> audioSetting;
  bool isOpen = false;
  std::vector<AudioItem> audioItems;
  int32_t curIndex = 0;
  float playBeginTime = 0;
  std::shared_ptr<BaseAudioProfile> audioProfile;

 private:
  void CreateView();
  void Init();
  void ReadLog(const std::string& text);
  void Say(const std::string& text) const { view.Say(text); }
  /// The item at `curIndex` keeps its callbacks' target while the list stays as it is.
  std::function<void()> OnItem(void (WebGLAudioProfile::*handler)(AudioItem&), size_t index);
};

}  // namespace tavrine
