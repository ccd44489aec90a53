/*
 * Makes sine tones as sound files and measures what the audio output mixes. Encoding goes through
 * a temporary file, while the recorder collects frames from the output's hook until Take reduces
 * them to length, pitch and loudness.
 */
#include "support/engine/sounds.h"

#include <sndfile.h>

#include "engine/audio/audio_output.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

constexpr int kFrequency = 32000;

std::string Encode(const Tone& tone, int format) {
  std::vector<float> values;
  for (int i = 0; i < RoundToInt(tone.seconds * kFrequency); ++i) {
    // Channels are interleaved: one second in stereo gives 32000 frames and 64000 values.
    values.insert(values.end(), tone.channels, tone.amplitude * std::sin(2.0 * kPi * tone.hertz * i / kFrequency));
  }
  const TempFolder folder;
  SF_INFO info{.samplerate = kFrequency, .channels = tone.channels, .format = format};
  SNDFILE* file = sf_open((folder / "tone").c_str(), SFM_WRITE, &info);
  if (!file) throw Error(sf_strerror(nullptr));
  sf_write_float(file, values.data(), std::ssize(values));
  sf_close(file);
  return *ReadTextFile(folder / "tone");
}

}  // namespace

std::string MakeWav(const Tone& tone) { return Encode(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16); }

std::string MakeMp3(const Tone& tone) { return Encode(tone, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III); }

MixRecorder::MixRecorder() {
  AudioOutput::mixed = [this](std::span<const Vector2> block) {
    frames_.insert(frames_.end(), block.begin(), block.end());
  };
}

// The hook holds a pointer to this recorder, so it must not outlive it.
MixRecorder::~MixRecorder() { AudioOutput::mixed = {}; }

MixRecorder::Heard MixRecorder::Take() {
  const std::vector<Vector2> frames = std::exchange(frames_, {});
  const auto isLoud = [](const Vector2& frame) { return std::abs(frame.x + frame.y) > 0.02f; };
  const auto first = std::ranges::find_if(frames, isLoud);
  if (first == frames.end()) return {};
  // The base of the reverse iterator lies just past the last loud frame, so that frame is
  // included.
  const std::span<const Vector2> sound(first, std::find_if(frames.rbegin(), frames.rend(), isLoud).base());

  Vector2 power;
  int crossings = 0;
  bool wasAbove = false;
  for (const Vector2& frame : sound) {
    power += frame * frame;
    const bool isAbove = frame.x + frame.y > 0;
    // Quiet frames leave the last sign alone, so noise around zero adds no crossings. A sine
    // crosses twice a period: about 880 crossings in one second give 440 Hz.
    if (isLoud(frame)) crossings += std::exchange(wasAbove, isAbove) != isAbove;
  }
  const auto count = static_cast<float>(sound.size());
  const float seconds = count / AudioOutput::kFrequency;
  // A sine's mean square is half its squared amplitude: 0.125 doubled is 0.25, whose root is 0.5.
  return {seconds, crossings / seconds / 2, glm::sqrt(power * 2.f / count)};
}

}  // namespace tavrine
