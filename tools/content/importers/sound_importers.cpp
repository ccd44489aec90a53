/*
 * Imports WAV and MP3 files along one of two paths, chosen by the bundle they are in. Sounds below
 * the loose folder are served as plain files, and each gets a record in a shared audio setting;
 * the others become audio clips inside their bundle. A build pass then checks the setting as a
 * whole, for a record may name sounds that are imported after it.
 */
#include "audio/backends/webgl_wx_audio_setting.h"
#include "content/builder/project.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using Record = WebGLWXAudioSetting::AudioCliptem;

constexpr std::string_view kLooseFolder = "audio/";
constexpr std::string_view kSettingBundle = "misc/bundle", kSettingName = "wxaudiosetting.asset";

Ref<WebGLWXAudioSetting> FindSetting(ContentProject& project) {
  return project.Find(kSettingBundle, kSettingName, WebGLWXAudioSetting::StaticType()).As<WebGLWXAudioSetting>();
}

WebGLWXAudioSetting& GetSetting(ContentProject& project) {
  // A setting that the project already has is extended, so its own records and mixers stay;
  // otherwise the first loose sound adds one.
  if (const auto written = FindSetting(project)) return *written;
  const auto setting = New<WebGLWXAudioSetting>();
  setting->SetName("wxaudiosetting");
  project.Add({std::string(kSettingBundle), std::string(kSettingName), setting, std::string(kLooseFolder)});
  return *setting;
}

/// The decoder takes a WAV file that was cut short inside a chunk for a shorter sound, so each chunk must be whole.
void CheckChunks(ByteView file) {
  // Only WAV files have these chunks, so an MP3 passes unchecked.
  if (!AsText(file).starts_with("RIFF")) return;
  // Streaming writers leave this length when they cannot know it; the chunk then runs to the end of the file.
  constexpr uint32_t kUnknownLength = 0xFFFFFFFF;
  ByteReader reader(file);
  // The first chunk follows the twelve bytes of "RIFF", the length and "WAVE".
  reader.Seek(12);
  // Fewer than eight bytes cannot hold another name and length, so the walk ends there.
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

/// Serves the file as it is, and lists it in the audio setting.
void AddLooseFile(SourceFile& file, SoundFormat format) {
  Record record;
  file.AtSideFile([&] {
    const Value options = file.GetOptions();
    // These fields are computed below, so a side file that sets one is refused rather than
    // silently overruled.
    for (const char* made : {"path", "md5", "ext", "size", "length"}) {
      if (!options[made].IsNull()) throw DataError("{0}: it follows from the file", made);
    }
    record = file.Read<Record>(options);
  });
  const Path name = ToLower(file.GetFileName());
  Bytes bytes = file.ReadBytes();
  // "Click.wav" in the bundle "audio/ui" gets the path "audio/ui/click" and the extension ".wav".
  record.path = file.GetBundle() + "/" + name.stem().string();
  record.md5 = Md5Hex(bytes);
  record.ext = name.extension().string();
  record.size = static_cast<int>(bytes.size());
  record.length = static_cast<float>(SoundSamples::Decode(bytes, format).GetSeconds());
  CheckChunks(bytes);
  file.GetProject().extraFiles["Assets/" + record.GetFileName()] = std::move(bytes);
  GetSetting(file.GetProject()).audioList.push_back(std::move(record));
}

template <SoundFormat format>
void ImportSound(SourceFile& file) {
  // The slash added to the bundle's name lets "audio" itself match, but not "audiobook".
  if ((file.GetBundle() + "/").starts_with(kLooseFolder)) return AddLooseFile(file, format);
  const Bytes bytes = file.ReadBytes();
  file.Add(AudioClip::FromFile(bytes, format));
  CheckChunks(bytes);
}

void CheckSetting(ContentProject& project) {
  const auto setting = FindSetting(project);
  // Without a setting there are no loose sounds to check.
  if (!setting) return;
  const auto count = [&](const std::string& path) {
    return std::ranges::count(setting->audioList, path, &Record::path);
  };
  for (const Record& record : setting->audioList) {
    AtField(record.path + record.ext, [&] {
      // Paths leave out the extension, so "click.wav" and "click.mp3" in one bundle clash here.
      if (count(record.path) > 1) throw DataError("another sound has the same name");
      // Both variants are optional; one that is given must be the path of a listed sound, without
      // its extension.
      for (const std::string& variant : {record.lowQualityPath, record.minQualityPath}) {
        if (!variant.empty() && count(variant) == 0) throw DataError("there is no sound \"{0}\"", variant);
      }
      const auto isItsMixer = [&](const auto& mixer) { return mixer.name == record.mixerGroup; };
      if (!record.mixerGroup.empty() && std::ranges::none_of(setting->mixerList, isItsMixer)) {
        throw DataError("mixerGroup: {0} has no mixer \"{1}\"", kSettingName, record.mixerGroup);
      }
    });
  }
}

const Importer wav(".wav", &ImportSound<SoundFormat::Wav>);
const Importer mp3(".mp3", &ImportSound<SoundFormat::Detect>);
const BuildPass check(0, &CheckSetting);

}  // namespace
}  // namespace tavrine
