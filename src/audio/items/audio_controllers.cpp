/*
 * Runs accepted sounds on pooled sources. A controller takes a source when it is built, Prepare
 * fits it to a variant and makes a fresh player, and Play starts it. Fades advance only in Update,
 * so that must be called regularly. FinshAudio has to end each play, since it returns the source
 * and the item's count. The sequence controller repeats Prepare and Play on the same source for
 * each variant.
 */
#include "audio/items/audio_controllers.h"

#include "engine/base/clock.h"
#include "engine/scene/transform.h"

namespace tavrine {

Ref<AudioSource> AudioSourcePool::Allocate(std::string_view name) {
  std::erase(cache_, nullptr);
  if (cache_.empty()) return SceneObject::Create(name, usingRoot_)->AddComponent<AudioSource>();
  const Ref<AudioSource> source = cache_.back();
  cache_.pop_back();
  source->SetName(name);
  source->GetTransform()->SetParent(usingRoot_);
  source->GetSceneObject()->SetActive(true);
  return source;
}

void AudioSourcePool::Free(const Ref<AudioSource>& source) {
  if (!source) return;
  source->SetName("Free Audio Source");
  source->GetTransform()->SetParent(cacheRoot_);
  source->SetClip(nullptr);
  source->outputGroup = nullptr;
  source->GetSceneObject()->SetActive(false);
  cache_.push_back(source);
}

void AudioItemPlayer::Play() {
  if (!source_) return;
  startTime_ = Time::GetRealtimeSinceStartup();
  stopTime_.reset();
  volume_ = source_->volume;
  source_->PlayDelayed(delay_);
}

// With a fade, only the time is noted here; Update then lowers the volume and stops the source.
void AudioItemPlayer::Stop() {
  if (fadeoutTime_ > 0) {
    stopTime_ = Time::GetRealtimeSinceStartup();
  } else {
    Release();
  }
}

void AudioItemPlayer::Update() {
  if (!source_) return;
  const float now = Time::GetRealtimeSinceStartup();
  if (stopTime_) {
    const float left = fadeoutTime_ - (now - *stopTime_);
    if (left <= 0) return Release();
    // With a fade of 2 seconds and a volume of 0.8, half a second in gives 1.5 / 2 * 0.8 = 0.6.
    source_->volume = left / fadeoutTime_ * volume_;
  }
  if (startTime_) {
    const float left = fadeinTime_ - (now - *startTime_);
    // A fade-in of zero never divides, because `left` is then not above zero.
    source_->volume = left > 0 ? (1 - left / fadeinTime_) * volume_ : volume_;
    if (left <= 0) startTime_.reset();
  }
}

void AudioItemPlayer::Release() {
  if (const auto source = std::exchange(source_, {})) source->Stop();
}

// Allocates through the member, since the parameter has been moved from by then; this relies on
// pool_ being declared before source_.
AudioSourceController::AudioSourceController(std::shared_ptr<AudioSourcePool> pool, AudioItem& item, bool loop)
    : item_(&item), pool_(std::move(pool)), source_(pool_->Allocate(item.GetName())) {
  source_->loop = loop;
}

void AudioSourceController::SetPosition(const Vector3& position) {
  position_ = position;
  if (source_) source_->GetTransform()->SetPosition(position);
}

void AudioSourceController::Update() {
  if (trans3D_ && source_) {
    source_->GetTransform()->SetPositionAndRotation(trans3D_->GetPosition(), trans3D_->GetRotation());
    source_->GetTransform()->SetLocalScale(trans3D_->GetLocalScale());
  }
  player_.Update();
}

void AudioSourceController::FinshAudio() {
  // Whoever started the sound may still hold this, and must not reach the source's next user through it.
  player_ = {};
  // The exchanges let a second call pass: Free ignores null, and the count is reduced only once.
  pool_->Free(std::exchange(source_, {}));
  if (const auto item = std::exchange(item_, {})) item->ReducePlayingCount(*this);
}

bool AudioSourceController::Prepare(const AudioSubItem& subItem) {
  if (!item_ || !source_) return false;
  item_->SetupAudioSource(*source_, subItem);
  // That has moved it to the origin, but every variant of a sequence sounds from the same place.
  SetPosition(trans3D_ ? trans3D_->GetPosition() : position_);
  // A fresh player also forgets the last fade-out, so the next variant can fade again.
  player_ = {source_, item_->delay + subItem.GetDelay(), subItem.GetFadeInTime(), subItem.GetFadeOutTime()};
  return true;
}

AudioSingleController::AudioSingleController(std::shared_ptr<AudioSourcePool> pool, AudioItem& item,
                                             const AudioSubItem& subItem, bool loop)
    : AudioSourceController(std::move(pool), item, loop) {
  Prepare(subItem);
}

AudioSequenceController::AudioSequenceController(std::shared_ptr<AudioSourcePool> pool, AudioItem& item)
    : AudioSourceController(std::move(pool), item, false), subItems_(item.subItems) {}

void AudioSequenceController::Play() {
  stopped_ = false;
  playIndex_ = 0;
  PlayCurrent();
}

void AudioSequenceController::Update() {
  if (!IsPlaying()) return;
  AudioSourceController::Update();
  // Stops the player, not the sequence, so the next variant follows. A clip of 10 seconds with a
  // fade of 2 starts to fade at 8.
  if (!player_.IsFadeout() && player_.FadeoutTime() >= AudioSourceController::LeftTime()) player_.Stop();
  if (stopped_ || player_.IsPlaying()) return;
  playIndex_ = (playIndex_ + 1) % subItems_.size();
  PlayCurrent();
}

void AudioSequenceController::Stop() {
  // IsPlaying stays true while the fade lasts, so Update goes on lowering the volume.
  stopped_ = true;
  player_.Stop();
}

void AudioSequenceController::PlayCurrent() {
  // A failed Prepare ends the sequence instead of being tried again at each update.
  stopped_ = !Prepare(subItems_[playIndex_]);
  player_.Play();
}

const std::shared_ptr<IAudioController>& AudioDummyController::Default() {
  static const std::shared_ptr<IAudioController> instance = std::make_shared<AudioDummyController>();
  return instance;
}

}  // namespace tavrine
