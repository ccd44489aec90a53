#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/callback.h"

namespace tavrine {

class Bundle;

/// The texts whose glyphs TextWarmup lays out ahead of need.
class TextWarmupSetting : public SettingsAsset {
  TAVRINE_OBJECT(TextWarmupSetting, SettingsAsset)

 public:
  struct TextItem {
    /// Only for the log: every text is laid out in the default font.
    std::string fontName;
    int fontSize = 0;
    std::string content;

    static void Declare(Declaration<TextItem>& type);
  };

  /// The authoring tool's; the client lays out only `textList`.
  bool isUseCollect = false;
  std::vector<std::string> fontNames;
  std::vector<TextItem> textList;
  std::vector<std::string> collectSets;
};

/// Lays out the glyphs of common texts in time-boxed batches, shortest text first, while the player is in the menus. It
/// waits for the UI's default font.
class TextWarmup {
 public:
  /// With the bundle "misc/bundle".
  static void Initialize(Bundle& bundle);
  static void Update();
  static void Clear();

  static void StartWarmup(float delay, float interval);
  static void StopWarmup();
  /// Does nothing, and never calls back, when it is not initialised.
  static void WamrupAll(Action callback);
};

}  // namespace tavrine
