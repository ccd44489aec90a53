#pragma once

#include <deque>
#include <set>

#include "audio/backends/webgl_web_audio.h"

namespace tavrine {

/// The back end of WeChat mini-games. It keeps the books, but there is no host service here to start its clips.
class WebGLWXAudio {
 public:
  struct ClipItem : WebGLWebAudio::IAudioHandler {
    void Play();
    void Stop();
    void OnPlayEndTimeOut();
    void SetLoop(bool value) { loop = value; }
    void Seek(float) override {}
    /// Counts it out of the totals and makes it as new.
    void Destroy();

    bool isBgm = false;
    std::string path;
    int audioClipSize = 0;
    float playTime = 0, length = 0;
    /// Whole seconds of frame time at which it is destroyed, if it is idle.
    int unloadTime = 0;
    bool loop = false, isEnded = false, isPlaying = false, isPlayed = false, isPlayEndTimeOut = false;
    float volume = 1;
    Action playEndCallback;
  };
  using Item = std::shared_ptr<ClipItem>;

  static void Initialize() { state.isInitialized = true; }
  static void SetAudioSetting(const WebGLWXAudioSetting& setting) { state.tables.SetAudioSetting(setting); }
  static void Update();
  /// Forgets the setting too, and keeps the volumes.
  static void OnGameStop();
  /// Forgets the volumes as well, as at launch.
  static void Reset() {
    OnGameStop();
    volumes_ = {};
  }

  static void SetVolume(float volume, bool isBgm);
  static void PlayBgm(const std::string& path);
  static void PlayBgmInId(int pathId);
  static void StopBgm();
  static Item PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback = {});
  static Item PlayAudioClipInId(int pathId, bool isLoop, Action playEndCallback);
  static void StopAudioClip(const Item& item);

  /// The books of a run; the restart rebuilds them.
  struct State {
    int totalAudioClipCount = 0, totalAudioClipSize = 0, totalBadErrorAudioClipCount = 0;
    /// Plays of these paths are refused.
    std::set<std::string> badErrorAudioClipSet;
    std::set<std::string> playEndTimeOutPathSet;
    std::vector<Item> playingList;
    /// Idle items that can play again at once, by path.
    OrderedMap<std::string, std::vector<Item>> audioClipPool;
    /// New items, for the host to create their clips.
    std::deque<Item> waitCreateClipQueue;
    AudioTables tables;
    int minWarmingTotalAudioClipCount = -1;
    bool isInitialized = false;
  };
  static State state;

 private:
  /// Seconds, as the setting has it; 0 for a clip that it lacks.
  static float GetAudioLength(const std::string& path);
  static Item TryCreateClipItem(const std::string& path, bool isBgm, bool isLoop, float length);
  static void CheckPlayEnd();
  static void UnloadIdleItems();

  /// Outlive the restart.
  static inline AudioVolumes volumes_;
};

/// The back end of a host whose audio service is not part of this program: scripts may call it, and nothing sounds.
template <class Host, bool kAnswersItems>
struct SilentAudio {
  struct ClipItem : WebGLWebAudio::IAudioHandler {
    void Seek(float) override {}
  };
  using Item = std::shared_ptr<ClipItem>;

  static void SetVolume(float /*volume*/, bool /*isBgm*/) {}
  static void PlayBgm(const std::string& /*path*/) {}
  static void PlayBgmInId(int /*pathId*/) {}
  static void StopBgm() {}
  static Item PlayAudioClip(const std::string& /*path*/, bool /*isLoop*/, Action /*playEndCallback*/) {
    return kAnswersItems ? std::make_shared<ClipItem>() : nullptr;
  }
  static Item PlayAudioClipInId(int /*pathId*/, bool isLoop, Action end) { return PlayAudioClip({}, isLoop, end); }
  static void StopAudioClip(const Item& /*item*/) {}
};

struct WebGLHWQuickAudio : SilentAudio<WebGLHWQuickAudio, true> {};
struct WebGLOPPOAudio : SilentAudio<WebGLOPPOAudio, true> {};
struct WebGLByteGameAudio : SilentAudio<WebGLByteGameAudio, false> {
  static void Initialize() {}
  static void Update() {}
  static void OnGameStop() {}
};

/// Reaches the back end of the host that the program runs on.
struct HostAudio {
  using Handle = std::shared_ptr<WebGLWebAudio::IAudioHandler>;

  static void SetAudioSetting(const WebGLWXAudioSetting& setting);
  static Handle PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback = {},
                              Action playStartCallback = {});
  /// Harmless for none, and for another back end's handle.
  static void StopAudioClip(const Handle& handle);
};

}  // namespace tavrine
