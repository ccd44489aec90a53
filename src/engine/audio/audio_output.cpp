/*
 * Opens and closes the OpenAL device and context, and drives the mixer when there is no sound
 * device. A loopback device renders only on request, so CatchUp asks it for as many frames as the
 * clock has advanced and hands them to the callback. Device and context are set and cleared
 * together.
 */
#include "engine/audio/audio_output.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
bool isInMemory = false;
// The clock time, in frames at kFrequency, up to which the mix is rendered or skipped.
int64_t mixedUntil = 0;

bool OpenContext(ALCdevice* opened, const ALCint* attributes) {
  context = opened ? alcCreateContext(opened, attributes) : nullptr;
  if (!context) {
    if (opened) alcCloseDevice(opened);
    return false;
  }
  device = opened;
  alcMakeContextCurrent(context);
  // Sources work out their own fall-off, since they blend it with none.
  alDistanceModel(AL_NONE);
  return true;
}

}  // namespace

bool AudioOutput::Open() {
  if (context) return true;
  if (useDevice) {
    if (OpenContext(alcOpenDevice(nullptr), nullptr)) return true;
    Log::Warning("there is no sound device: sounds play unheard");
  }
  // clang-format off
  constexpr ALCint kFormat[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                ALC_FREQUENCY, kFrequency, 0};
  // clang-format on
  return isInMemory = OpenContext(alcLoopbackOpenDeviceSOFT(nullptr), kFormat);
}

void AudioOutput::Close() {
  mixed = {};
  if (!context) return;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(std::exchange(context, nullptr));
  alcCloseDevice(std::exchange(device, nullptr));
  isInMemory = false;
}

void AudioOutput::CatchUp(bool isAnythingSounding) {
  if (!isInMemory) return;
  const auto now = Saturate<int64_t>(Clock::GetSeconds() * kFrequency);
  // The mark moves even when nothing sounds, so silent time is skipped and not rendered later.
  // Half a second is 22050 frames: 21 blocks of 1024 and one of 546.
  int64_t due = now - std::exchange(mixedUntil, now);
  static std::array<Vector2, 1024> block;
  while (isAnythingSounding && due > 0) {
    const auto count = static_cast<ALCsizei>(std::min(due, std::ssize(block)));
    alcRenderSamplesSOFT(device, block.data(), count);
    mixed(std::span(block).first(count));
    due -= count;
  }
}

}  // namespace tavrine
