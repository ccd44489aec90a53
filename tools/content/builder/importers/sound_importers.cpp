#include "content/builder/importers/sound_importers.h"

#include "content/builder/source_file.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

template <SoundFormat format>
void ImportSound(SourceFile& file) {
  const Bytes bytes = file.ReadBytes();
  file.Add(AudioClip::FromFile(bytes, format));
  CheckSoundChunks(bytes);
}

const Importer wav(".wav", &ImportSound<SoundFormat::Wav>);
const Importer mp3(".mp3", &ImportSound<SoundFormat::Detect>);

}  // namespace

void CheckSoundChunks(ByteView file) {
  if (!AsText(file).starts_with("RIFF")) return;
  // Streaming writers leave this length when they cannot know it; the chunk then runs to the end of the file.
  constexpr uint32_t kUnknownLength = 0xFFFFFFFF;
  ByteReader reader(file);
  reader.Seek(12);
  while (reader.GetRemaining() >= 8) {
    const std::string_view name = Trim(AsText(reader.ReadBytes(4)));
    const uint32_t length = reader.Read<uint32_t>();
    if (length == kUnknownLength) return;
    if (length > reader.GetRemaining()) {
      throw DataError("the file is cut short inside its \"{0}\" chunk, which has {1} of its {2} bytes", name,
                      reader.GetRemaining(), length);
    }
    // The pad byte after a chunk of odd length may be missing at the end of the file.
    reader.Seek(reader.GetPosition() + std::min<int64_t>(length + length % 2, reader.GetRemaining()));
  }
}

}  // namespace tavrine
