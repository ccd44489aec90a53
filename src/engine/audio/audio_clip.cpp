/*
 * Holds a sound in up to three forms: the encoded file, the decoded samples and an OpenAL buffer.
 * The first use moves the samples into the buffer, and an unload drops both, after which GetBuffer
 * decodes the file again. A clip made from samples alone has no file and so stays silent after an
 * unload.
 */
#include "engine/audio/audio_clip.h"

#include <AL/al.h>

#include "engine/audio/audio_source.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(AudioClip, "Engine.AudioClip") { type.Field("file", &AudioClip::file_); }

Ref<AudioClip> AudioClip::Create(SoundSamples samples) {
  const auto clip = New<AudioClip>();
  clip->SetSamples(std::move(samples));
  return clip;
}

Ref<AudioClip> AudioClip::FromFile(Bytes file, SoundFormat format) {
  const auto clip = Create(SoundSamples::Decode(file, format));
  clip->file_ = std::move(file);
  return clip;
}

void AudioClip::UnloadData() {
  // OpenAL refuses to delete a buffer that a source still uses, so the sources go first.
  AudioSource::StopAllPlaying(*this);
  if (buffer_) alDeleteBuffers(1, &buffer_);
  buffer_ = 0;
  samples_.values = std::vector<int16_t>();
}

void AudioClip::OnFieldsRead() {
  if (!file_.empty()) SetSamples(SoundSamples::Decode(file_));
}

void AudioClip::SetSamples(SoundSamples samples) {
  samples_ = std::move(samples);
  length_ = static_cast<float>(samples_.GetSeconds());
}

unsigned AudioClip::GetBuffer() {
  if (buffer_) return buffer_;
  if (samples_.values.empty()) OnFieldsRead();
  const std::vector<int16_t> values = std::exchange(samples_.values, {});
  if (values.empty()) return 0;
  alGenBuffers(1, &buffer_);
  alBufferData(buffer_, samples_.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, values.data(),
               static_cast<ALsizei>(values.size() * sizeof(int16_t)), samples_.frequency);
  return buffer_;
}

}  // namespace tavrine
