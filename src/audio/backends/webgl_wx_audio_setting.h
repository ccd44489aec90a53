#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/containers.h"

namespace tavrine {

/// Lists the sound files of the content network. Every back end reads the same one.
class WebGLWXAudioSetting : public SettingsAsset {
  TAVRINE_OBJECT(WebGLWXAudioSetting, SettingsAsset)

 public:
  struct Mixer {
    std::string name;
    /// Added to the base volume of its clips.
    float volume = 0;

    static void Declare(Declaration<Mixer>& type);
  };

  struct AudioCliptem {
    /// What callers name the clip by.
    std::string path;
    std::string md5;
    /// With its dot.
    std::string ext;
    int size = 0;
    float length = 0;
    /// Unloaded soon after its last use, however little is loaded.
    bool isUnloadNow = false;
    /// Other clips that play in its place; the second one on mobile web pages.
    std::string lowQualityPath, minQualityPath;
    std::string mixerGroup;

    static void Declare(Declaration<AudioCliptem>& type);
    /// Below the audio root, and below the cache's.
    std::string GetFileName() const { return path + "_" + md5 + ext; }
  };

  std::vector<Mixer> mixerList;
  std::vector<AudioCliptem> audioList;
};

/// The base volumes that the player chose. They belong to the player, not to the run, so a restart keeps them.
struct AudioVolumes {
  float& Get(bool isBgm) { return isBgm ? bgmVoulme : audioClipVolume; }

  float bgmVoulme = 1, audioClipVolume = 1;
  /// The music asked for while its volume was zero; it starts when the volume rises.
  std::string muteBgmPath;
};

/// What a back end knows of the setting.
struct AudioTables {
  using Record = WebGLWXAudioSetting::AudioCliptem;

  void SetAudioSetting(const WebGLWXAudioSetting& setting);
  const Record* Find(std::string_view path) const { return FindValue(audioSettingDic, path); }
  /// `baseVolume` with the offset of the clip's mixer.
  float GetMixVolume(std::string_view path, float baseVolume) const;
  /// The clip that plays for `path`.
  std::string GetQualityPath(const std::string& path, bool wantsLowest) const;

  StringMap<WebGLWXAudioSetting::Mixer> audioMixerDic;
  StringMap<Record> audioSettingDic;
};

}  // namespace tavrine
