/*
 * Declares the setting's fields by name, and turns its lists into lookup tables from which mixed
 * volumes and quality variants are answered.
 */
#include "audio/backends/webgl_wx_audio_setting.h"

#include "engine/scene/declaration.h"
#include "host/webgl_device.h"

namespace tavrine {

TAVRINE_DEFINE(WebGLWXAudioSetting, "SrpEngine.WebGL.WebGLWXAudioSetting") {
  type.Field("mixerList", &Self::mixerList).Field("audioList", &Self::audioList);
}

void WebGLWXAudioSetting::Mixer::Declare(Declaration<Mixer>& type) {
  type.Field("name", &Mixer::name).Field("volume", &Mixer::volume);
}

void WebGLWXAudioSetting::AudioCliptem::Declare(Declaration<AudioCliptem>& type) {
  using Record = AudioCliptem;
  type.Field("path", &Record::path).Field("md5", &Record::md5).Field("ext", &Record::ext);
  type.Field("size", &Record::size).Field("length", &Record::length).Field("isUnloadNow", &Record::isUnloadNow);
  type.Field("lowQualityPath", &Record::lowQualityPath).Field("minQualityPath", &Record::minQualityPath);
  type.Field("mixerGroup", &Record::mixerGroup);
}

void AudioTables::SetAudioSetting(const WebGLWXAudioSetting& setting) {
  audioSettingDic.clear();
  // A path listed twice keeps its last record.
  for (const Record& record : setting.audioList) audioSettingDic[record.path] = record;
  audioMixerDic.clear();
  for (const auto& mixer : setting.mixerList) audioMixerDic[mixer.name] = mixer;
}

// Without a record or a mixer the base volume stands. A base of 0.5 with an offset of -0.7 gives
// 0, not -0.2; 0.8 with 0.5 gives 1.3, or 1 where IsWindowsWx holds.
float AudioTables::GetMixVolume(std::string_view path, float baseVolume) const {
  float volume = baseVolume;
  const Record* record = Find(path);
  if (const auto* mixer = record ? FindValue(audioMixerDic, record->mixerGroup) : nullptr) {
    volume = std::max(volume + mixer->volume, 0.f);
  }
  return WebGLDevice::IsWindowsWx() ? std::min(volume, 1.f) : volume;
}

// Without a lowest variant the low one is tried, then `path` itself. The answer is not looked up
// again here, so a variant's own variants do not count.
std::string AudioTables::GetQualityPath(const std::string& path, bool wantsLowest) const {
  const Record* record = Find(path);
  if (!record) return path;
  if (wantsLowest && !record->minQualityPath.empty()) return record->minQualityPath;
  return record->lowQualityPath.empty() ? path : record->lowQualityPath;
}

}  // namespace tavrine
