#pragma once

#include <optional>

#include "audio/items/audio_item.h"

namespace tavrine {

/// What the one who started a sound can do with it.
class IAudioPlayer {
 public:
  virtual ~IAudioPlayer() = default;
  virtual bool IsPlaying() const = 0;
  /// Fades out first, if the sound has a fade.
  virtual void Stop() = 0;
};

/// One accepted play of an item, as the manager drives it.
class IAudioController : public IAudioPlayer {
 public:
  /// Seconds left of the current clip.
  virtual float LeftTime() const = 0;
  virtual void SetPosition(const Vector3& position) = 0;
  /// Follows it from the next update on.
  virtual void SetTransform(Ref<Transform> transform) = 0;
  virtual void Play() = 0;
  virtual void Update() = 0;
  /// Gives the count and the source back. Everything is harmless afterwards.
  virtual void FinshAudio() = 0;
};

/// Keeps idle sources, inactive, without limit.
class AudioSourcePool {
 public:
  AudioSourcePool(Ref<Transform> usingRoot, Ref<Transform> cacheRoot) : usingRoot_(usingRoot), cacheRoot_(cacheRoot) {}

  Ref<AudioSource> Allocate(std::string_view name);
  void Free(const Ref<AudioSource>& source);

 private:
  Ref<Transform> usingRoot_, cacheRoot_;
  std::vector<Ref<AudioSource>> cache_;
};

/// Starts and stops a source with a delay and fades, in real time.
class AudioItemPlayer {
 public:
  AudioItemPlayer() = default;
  AudioItemPlayer(Ref<AudioSource> source, float delay, float fadeinTime, float fadeoutTime)
      : source_(source), delay_(delay), fadeinTime_(fadeinTime), fadeoutTime_(fadeoutTime) {}

  /// The fade-in counts from here, delay or not, and leads to the volume that the source has now.
  void Play();
  void Stop();
  void Update();

  bool IsPlaying() const { return source_ && source_->IsPlaying(); }
  float PlayTime() const { return source_ ? source_->GetTime() : 0; }
  float TotalTime() const { return source_ && source_->GetClip() ? source_->GetClip()->GetLength() : 0; }
  float FadeoutTime() const { return fadeoutTime_; }
  bool IsFadeout() const { return stopTime_.has_value(); }

 private:
  void Release();

  Ref<AudioSource> source_;
  float delay_ = 0, fadeinTime_ = 0, fadeoutTime_ = 0, volume_ = 0;
  /// When the fade-in and the fade-out began, while they last.
  std::optional<float> startTime_, stopTime_;
};

/// What the controllers that sound have in common: a pooled source and its player.
class AudioSourceController : public IAudioController {
 public:
  float LeftTime() const override { return player_.TotalTime() - player_.PlayTime(); }
  void SetPosition(const Vector3& position) override;
  void SetTransform(Ref<Transform> transform) override { trans3D_ = transform; }
  void Play() override { player_.Play(); }
  void Update() override;
  void FinshAudio() override;
  bool IsPlaying() const override { return player_.IsPlaying(); }
  void Stop() override { player_.Stop(); }
  std::string ToString() const { return item_ ? item_->GetName() : ""; }

 protected:
  AudioSourceController(std::shared_ptr<AudioSourcePool> pool, AudioItem& item, bool loop);
  /// False when the item or the source is gone.
  bool Prepare(const AudioSubItem& subItem);

  AudioItemPlayer player_;

 private:
  Ref<AudioItem> item_;
  std::shared_ptr<AudioSourcePool> pool_;
  Ref<AudioSource> source_;
  Ref<Transform> trans3D_;
  Vector3 position_;
};

/// Plays one variant.
class AudioSingleController : public AudioSourceController {
 public:
  AudioSingleController(std::shared_ptr<AudioSourcePool> pool, AudioItem& item, const AudioSubItem& subItem, bool loop);
};

/// Plays the variants in turn, each fading out at its end, until it is stopped.
class AudioSequenceController : public AudioSourceController {
 public:
  AudioSequenceController(std::shared_ptr<AudioSourcePool> pool, AudioItem& item);

  float LeftTime() const override { return stopped_ ? 0 : AudioSourceController::LeftTime(); }
  void Play() override;
  void Update() override;
  bool IsPlaying() const override { return !stopped_ || player_.IsPlaying(); }
  void Stop() override;

 private:
  void PlayCurrent();

  std::vector<AudioSubItem> subItems_;
  bool stopped_ = false;
  size_t playIndex_ = 0;
};

/// Stands for a play that was refused.
class AudioDummyController : public IAudioController {
 public:
  static const std::shared_ptr<IAudioController>& Default();

  float LeftTime() const override { return 0; }
  void SetPosition(const Vector3&) override {}
  void SetTransform(Ref<Transform>) override {}
  void Play() override {}
  void Update() override {}
  void FinshAudio() override {}
  bool IsPlaying() const override { return false; }
  void Stop() override {}
};

}  // namespace tavrine
