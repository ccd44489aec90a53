#include "content/builder/source_file.h"
#include "engine/audio/audio_clip.h"

namespace tavrine {
namespace {

template <SoundFormat format>
void ImportSound(SourceFile& file) {
  file.Add(AudioClip::FromFile(file.ReadBytes(), format));
}

const Importer wav(".wav", &ImportSound<SoundFormat::Wav>);
const Importer mp3(".mp3", &ImportSound<SoundFormat::Detect>);

}  // namespace
}  // namespace tavrine
