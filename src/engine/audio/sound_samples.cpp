/*
 * Decodes WAV and MP3 files held in memory into 16-bit samples, with the channels interleaved.
 * libsndfile reads through the callbacks of MemoryFile, which keep a position within the bytes.
 * Decode checks the kind and channel count first, then converts block by block under a size limit,
 * and throws DataError for what it cannot accept.
 */
#include "engine/audio/sound_samples.h"

#include <sndfile.h>

#include <mutex>

#include "engine/math/math.h"

namespace tavrine {
namespace {

/// About 25 minutes of stereo. A small file can claim, or unpack to, far more.
constexpr size_t kMostValues = 128 << 20;

struct MemoryFile {
  static MemoryFile& From(void* context) { return *static_cast<MemoryFile*>(context); }

  static sf_count_t GetLength(void* context) { return std::ssize(From(context).bytes); }
  static sf_count_t Tell(void* context) { return From(context).position; }
  static sf_count_t Seek(sf_count_t offset, int whence, void* context) {
    const sf_count_t length = GetLength(context);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? Tell(context) : length;
    // The position stays from 0 to the length. At 40 of 100 bytes, a move by -50 ends at 0 and one
    // by 80 ends at 100.
    return From(context).position = base + Clamp(offset, -base, length - base);
  }
  static sf_count_t Read(void* to, sf_count_t wanted, void* context) {
    MemoryFile& file = From(context);
    // Near the end this gives fewer bytes than wanted, and at the end none.
    const sf_count_t count = Clamp(wanted, 0, GetLength(context) - file.position);
    std::copy_n(file.bytes.begin() + file.position, count, static_cast<uint8_t*>(to));
    file.position += count;
    return count;
  }

  ByteView bytes;
  sf_count_t position = 0;
};

std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> Open(MemoryFile& file, SF_INFO& info) {
  SF_VIRTUAL_IO access{MemoryFile::GetLength, MemoryFile::Seek, MemoryFile::Read, nullptr, MemoryFile::Tell};
  // Opening writes the library's global error state.
  static std::mutex opening;
  const std::lock_guard lock(opening);
  // The handle keeps a pointer to the file, which must therefore outlive it; Decode declares the
  // two in that order.
  return {sf_open_virtual(&access, SFM_READ, &info, &file), sf_close};
}

}  // namespace

SoundSamples SoundSamples::Decode(ByteView file, SoundFormat format) {
  MemoryFile memory{file};
  SF_INFO info{};
  const auto sound = Open(memory, info);
  const int kind = sound ? info.format & SF_FORMAT_TYPEMASK : 0;
  if (kind != SF_FORMAT_WAV && kind != SF_FORMAT_WAVEX) {
    if (format == SoundFormat::Wav) throw DataError("not a WAV file");
    if (kind != SF_FORMAT_MPEG) throw DataError("not a WAV or MP3 file");
  }
  if (info.channels > 2) throw DataError("a sound has one or two channels, not {0}", info.channels);

  SoundSamples samples{{}, info.channels, info.samplerate};
  std::array<float, 4096> block;
  // The block size is even because libsndfile wants whole frames, of one or two values here.
  for (sf_count_t count; (count = sf_read_float(sound.get(), block.data(), block.size())) > 0;) {
    if (samples.values.size() > kMostValues) throw DataError("the sound is too long");
    for (const float value : std::span(block).first(count)) samples.values.push_back(Saturate<int16_t>(value * 32768));
  }
  // Drops a half frame at the end: 5 stereo values become 4.
  samples.values.resize(samples.values.size() / info.channels * info.channels);
  if (samples.values.empty()) throw DataError("the sound is empty");
  return samples;
}

}  // namespace tavrine
