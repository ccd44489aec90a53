#pragma once

#include "content/download/webgl_load_utility.h"
#include "engine/gfx/resources/sprite.h"

namespace tavrine {

class Component;

/// Which views have low-detail packs, and how much memory their pictures may take; read by UILods::Initialize.
class UILodsSetting : public SettingsAsset {
  TAVRINE_OBJECT(UILodsSetting, SettingsAsset)
 public:
  static constexpr std::string_view kName = "uilodssetting.asset";

  /// A template and its low-detail packs, as ids of the string table.
  struct TemplateItem {
    static void Declare(Declaration<TemplateItem>& type);

    int abNameStrId = 0, assetNameStrId = 0;
    std::vector<int> packageStrIdList;
  };

  bool isUse = false;
  /// MiB of low-detail textures, by the device's memory class.
  int lowMemSizeLimit = 10, normalMemSizeLimit = 20, bigMemSizeLimit = 50;
  std::vector<TemplateItem> templates;
  /// Bundles that OnCollectLoadTexture does not report.
  std::vector<std::string> excludeCollectRawimagePrefixList;
  /// In sources only: the builder turns these into `templates`.
  std::vector<std::string> templatePaths;
};

/// Low-detail copies of a view's pictures, which arrive in small packs ahead of its template so that it never opens
/// empty. They stay until the restart; once they reach the memory cap no more are fetched. Main thread only.
class UILods {
 public:
  /// The copies of the bundle "uis/<name>" lie in "uis/lods/<name>".
  static constexpr std::string_view kBundlePrefix = "uis/", kLodBundlePrefix = "uis/lods/";

  static inline bool isUse = false;
  static void SetIsUse(bool value) { isUse = value; }

  /// Has the template pool ask the three questions below.
  static void Connect();
  static void Disconnect();

  static void Initialize(const UILodsSetting& setting);
  /// Takes up to four assets out of the packs that were fetched in the background.
  static void Update();
  static void OnGameStop();

  // For the template pool, which holds a template back until its packs have arrived or failed.
  static bool IsNeedLoadTemplateLod(const std::string& bundleName, const std::string& assetName);
  static void TryLoadTemplateLod(const std::string& bundleName, const std::string& assetName, LoadPriority priority);
  static bool IsTemplateLodLoadComplete(const std::string& bundleName, const std::string& assetName);

  /// None without a copy. Textures go by their name alone; of two, the first to arrive is kept.
  static Ref<Sprite> TryGetLodSprite(std::string_view bundleName, std::string_view assetName);
  static Ref<Texture> TryGetLodTexture(std::string_view assetName);

  /// In debug mode, reports a large texture that a view has loaded without a low-detail copy.
  static void OnCollectLoadTexture(const Component& imageAttach, const std::string& bundleName,
                                   const std::string& assetName, const Texture& texture);

  /// Of the textures taken so far; the size is an estimate in bytes.
  static int GetTotalTextureCount();
  static int64_t GetTotalTextureSize();
};

}  // namespace tavrine
