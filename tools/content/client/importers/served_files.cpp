// Sources that the content network serves as they are, by address, rather than in a bundle: the pictures below "web/",
// and the sounds below "audio/", which the audio setting lists.

#include "audio/backends/webgl_wx_audio_setting.h"
#include "content/builder/importers/sound_importers.h"
#include "content/client/served_build.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/gfx/resources/texture.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using Record = WebGLWXAudioSetting::AudioCliptem;

constexpr std::string_view kWebFolder = "web/", kLooseFolder = "audio/";
constexpr std::string_view kSettingBundle = "misc/bundle", kSettingName = "wxaudiosetting.asset";

void ServePicture(SourceFile& file) {
  Bytes bytes = file.ReadBytes();
  // Refused here, and not first by the client that fetches it.
  static_cast<void>(Bitmap::Decode(bytes));
  GetServed(file.GetProject()).tree.AddFile(file.GetBundle() + "/" + file.GetFileName(), std::move(bytes));
}

Ref<WebGLWXAudioSetting> FindSetting(ContentProject& project) {
  return project.Find(kSettingBundle, kSettingName, WebGLWXAudioSetting::StaticType()).As<WebGLWXAudioSetting>();
}

// The setting is made at the first sound unless the sources hold a written one, which Find imports
// first if need be. The project keeps the asset, so the returned reference outlives the local Ref.
WebGLWXAudioSetting& GetSetting(ContentProject& project) {
  if (const auto written = FindSetting(project)) return *written;
  const auto setting = New<WebGLWXAudioSetting>();
  setting->SetName("wxaudiosetting");
  project.Add({std::string(kSettingBundle), std::string(kSettingName), setting, std::string(kLooseFolder)});
  return *setting;
}

/// Serves the file as it is, and lists it in the audio setting.
template <SoundFormat format>
void ServeSound(SourceFile& file) {
  Record record;
  file.AtSideFile([&] {
    const Value options = file.GetOptions();
    // These are filled in below, so a value from the side file would be overwritten; it is refused
    // instead.
    for (const char* made : {"path", "md5", "ext", "size", "length"}) {
      if (!options[made].IsNull()) throw DataError("{0}: it follows from the file", made);
    }
    record = file.Read<Record>(options);
  });
  // Only the file name is lowered: "Boom.wav" in the bundle "audio/sfx" gives the path
  // "audio/sfx/boom" and the ext ".wav".
  const Path name = ToLower(file.GetFileName());
  Bytes bytes = file.ReadBytes();
  record.path = file.GetBundle() + "/" + name.stem().string();
  record.md5 = Md5Hex(bytes);
  record.ext = name.extension().string();
  record.size = static_cast<int>(bytes.size());
  // Decoding and checking come before anything is stored, so a sound that fails here leaves
  // neither a served file nor a list entry.
  record.length = static_cast<float>(SoundSamples::Decode(bytes, format).GetSeconds());
  CheckSoundChunks(bytes);
  GetServed(file.GetProject()).tree.AddFile("Assets/" + record.GetFileName(), std::move(bytes));
  GetSetting(file.GetProject()).audioList.push_back(std::move(record));
}

// Runs as a pass, when the sources have been imported, so a variant may name a sound that was
// listed later. Without a setting there is nothing to check.
void CheckSetting(ContentProject& project) {
  const auto setting = FindSetting(project);
  if (!setting) return;
  const auto count = [&](const std::string& path) {
    return std::ranges::count(setting->audioList, path, &Record::path);
  };
  for (const Record& record : setting->audioList) {
    AtField(record.path + record.ext, [&] {
      // Paths carry no extension, so "boom.wav" and "boom.mp3" in one bundle clash, as do names
      // that differ only in case.
      if (count(record.path) > 1) throw DataError("another sound has the same name");
      for (const std::string& variant : {record.lowQualityPath, record.minQualityPath}) {
        // A variant is a whole path without extension, such as "audio/sfx/boom_low"; an empty one
        // is skipped.
        if (!variant.empty() && count(variant) == 0) throw DataError("there is no sound \"{0}\"", variant);
      }
      const auto isItsMixer = [&](const auto& mixer) { return mixer.name == record.mixerGroup; };
      if (!record.mixerGroup.empty() && std::ranges::none_of(setting->mixerList, isItsMixer)) {
        throw DataError("mixerGroup: {0} has no mixer \"{1}\"", kSettingName, record.mixerGroup);
      }
    });
  }
}

// The folder makes these four win over importers of the same suffix that name no folder.
const Importer webPng(".png", &ServePicture, kWebFolder);
const Importer webJpeg(".jpg", &ServePicture, kWebFolder);
const Importer looseWav(".wav", &ServeSound<SoundFormat::Wav>, kLooseFolder);
const Importer looseMp3(".mp3", &ServeSound<SoundFormat::Detect>, kLooseFolder);
const BuildPass check(0, &CheckSetting);

}  // namespace
}  // namespace tavrine
