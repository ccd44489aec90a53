#pragma once

#include <memory>
#include <optional>

#include "audio/backends/web_clip_store.h"

namespace tavrine {

class AudioSource;

/// The back end that sounds, on web pages and in the apps: music and effects by their content path.
class WebGLWebAudio {
 public:
  /// What every back end answers for an effect that it plays.
  class IAudioHandler {
   public:
    virtual ~IAudioHandler() = default;
    virtual void Seek(float time) = 0;
  };

  /// One play. Its engine source serves others afterwards, but the item does not, so a stale handle affects nothing.
  class AudioSourceItem : public IAudioHandler {
   public:
    void Seek(float time) override;
    /// None once the play is over.
    const Ref<AudioSource>& GetAudioSource() const { return audioSource_; }

   private:
    friend class WebGLWebAudio;

    void TryPlayClip();
    void TryStopClip();
    bool IsPlayEnd() const;
    bool IsPlayError() const { return isError_; }

    Ref<AudioSource> audioSource_;
    bool isBgm_ = false, isError_ = false;
    std::string path_;
    std::optional<float> beginRealPlayTime_;
    Action playEndCallback_, playStartCallback_;
  };
  using Item = std::shared_ptr<AudioSourceItem>;

  static void Initialize();
  static void SetAudioSetting(const WebGLWXAudioSetting& setting);
  static void Update();
  /// Ends everything, without end callbacks. The setting and the volumes stay.
  static void OnGameStop();
  /// Ends everything and forgets the setting and the volumes too, as at launch.
  static void Reset();

  /// Sets the base volume of music or of effects. Only this brings in the mixer offsets, for what plays at the time.
  static void SetVolume(float volume, bool isBgm);
  static void PlayBgm(const std::string& path);
  static void PlayBgmInId(int pathId);
  static void StopBgm();

  /// Null when effects are muted or the clip is unknown. A loaded clip starts inside this call, any other once it has
  /// arrived. The end callback runs however the play ends, a failed load included, and no sooner than a second after
  /// the start unless it is stopped.
  static Item PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback = {},
                            Action playStartCallback = {});
  static Item PlayAudioClipInId(int pathId, bool isLoop, Action playEndCallback, Action playStartCallback);
  static void StopAudioClip(const Item& item);

  static float GetMixVolume(const std::string& path, bool isBgm);
  static std::string GetAudioQualityPath(const std::string& path);
  static const WebClipStore& GetClipStore();

 private:
  static Item TryGetOrCreateAudioSourceItem(const std::string& path, bool isBgm, bool isLoop);
  static void ReleaseAudioSourceItem(AudioSourceItem& item);
  template <class Test>
  static void ReleaseWhere(Test test);
  static void UpdatePlayingList();
};

}  // namespace tavrine
