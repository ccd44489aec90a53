#include "boot/loader/settings_assets.h"

#include "assets/loading/warmups.h"
#include "assets/materials/material_datas.h"
#include "assets/webgl_base_res.h"
#include "audio/backends/host_audio.h"
#include "content/cache/webgl_bundle_cache.h"
#include "core/webgl_logs.h"
#include "diagnostics/kinds/webgl_audio_profile.h"
#include "engine/assets/bundle.h"
#include "features/quality/optimize_shader_keyword_asset.h"
#include "features/quality/quality_config.h"
#include "ui/emoji/emoji_texts.h"
#include "ui/fonts/text_warmup.h"
#include "ui/pictures/ui_lods.h"
#include "ui/views/ui_base_view.h"
#include "ui/views/ui_view_steal_load.h"

namespace tavrine {
namespace {

/// One that the bundle lacks has its default values.
template <class Setting>
Ref<Setting> LoadSetting(Bundle& settings, std::string_view name) {
  const Ref<Setting> setting = settings.LoadAsset<Setting>(name);
  return setting ? setting : New<Setting>();
}

}  // namespace

bool TryLoadAssets() {
  // These references are never given back, which keeps the bundles loaded until the restart.
  const Ref<Bundle> settings = WebGLBundleCache::GetAssetBundle("misc/bundle");
  WebGLBundleCache::GetAssetBundle("misc/material");
  const Ref<Bundle> shaders = WebGLBundleCache::GetAssetBundle("shaders");
  if (!settings || !shaders) {
    WebGLLogs::LogError(Format("[WebGLLoader] the init resources lack {0}", settings ? "shaders" : "misc/bundle"));
    return false;
  }

  ShaderWarmup::Initialize(*shaders);
  TextWarmup::Initialize(*settings);
  MaterialDatas::Initialize(*shaders);
  WebGLBaseRes::Initialize(*LoadSetting<WebGLBaseResSetting>(*settings, "baseressetting.asset"));
  EmojiTexts::LoadAndBuildEmojiSetting(*settings);
  // Each of these two becomes its class's instance as it loads.
  OptimizeShaderKeywordAsset::ClearInstance();
  settings->LoadAsset<OptimizeShaderKeywordAsset>("optimizeshaderkeywordasset.asset");
  QualityConfig::ClearInstance();
  settings->LoadAsset<QualityConfig>("qualityconfig.asset");
  const Ref<WebGLWXAudioSetting> audioSetting = LoadSetting<WebGLWXAudioSetting>(*settings, "wxaudiosetting.asset");
  HostAudio::SetAudioSetting(*audioSetting);
  // The audio test plays the clips of the setting; a kind registered in its place may be another class.
  if (WebGLProfiles::IsOpen()) {
    const auto kind = WebGLProfiles::GetProfile(WebGLProfileType::WebGLAudioProfiles);
    if (const auto audioTest = std::dynamic_pointer_cast<WebGLAudioProfile>(kind))
      audioTest->SetAudioSetting(audioSetting);
  }
  UILods::Initialize(*LoadSetting<UILodsSetting>(*settings, UILodsSetting::kName));
  UIViewStealLoad::Initialize(*LoadSetting<UIViewStealLoadSetting>(*settings, UIViewStealLoadSetting::kName));
  UIBaseViews::Initialize(*LoadSetting<UIBaseViewSetting>(*settings, UIBaseViewSetting::kName));
  return true;
}

}  // namespace tavrine
