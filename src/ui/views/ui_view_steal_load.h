#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"

namespace tavrine {

/// Whether views are learned and preloaded, and how many of them for how long; read by UIViewStealLoad::Initialize.
class UIViewStealLoadSetting : public SettingsAsset {
  TAVRINE_OBJECT(UIViewStealLoadSetting, SettingsAsset)
 public:
  static constexpr std::string_view kName = "uiviewstealloadsetting.asset";

  /// A view's template, as ids of the string table.
  struct TemplateItem {
    static void Declare(Declaration<TemplateItem>& type);

    int abNameStrId = 0, assetNameStrId = 0;
  };

  bool isUseStealLoad = false;
  /// By the device's memory class: how many templates are remembered, and for how many minutes they are held.
  int lowMemStealCount = 200, lowMemCacheTime = 10;
  int normalMemStealCount = 400, normalMemCacheTime = 20;
  int bigMemStealCount = 400, bigMemCacheTime = 60;
  /// No others are learned.
  std::vector<TemplateItem> templates;
  /// In sources only: the builder turns these into `templates`.
  std::vector<std::string> templatePaths;
};

/// Learns which views the player opens, keeps them in the preferences, and in later runs loads them in the background,
/// one at a time, before they are asked for. Main thread only.
class UIViewStealLoad {
 public:
  /// Has the template pool tell OnLoad.
  static void Connect();
  static void Disconnect();
  /// Reads what earlier runs have learned, and drops the entries that no longer make sense.
  static void Initialize(const UIViewStealLoadSetting& setting);
  /// For a role below level 100 nothing is learned or preloaded in this run.
  static void StartSteal();
  /// The game has asked urgently for a template.
  static void OnLoad(const std::string& abName, const std::string& assetName);
  static void Update();
  static void OnGameStop();
  /// For the developer's power test: queues every template of the table for preloading, once the preloader runs.
  static void Testing();
  /// For the statistics overlay: views preloaded in idle time, and views known.
  static int GetStealLoadedCount();
  static int GetStealTotalCount();
};

}  // namespace tavrine
