#pragma once

#include <vector>

#include "engine/assets/bundle.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

class EmojiText;

/// The emoji atlas that every emoji text draws from. The table and the material come with the settings bundle; the
/// atlas texture is fetched when the first text with an emoji is parsed, and then every emoji text is built again.
class EmojiTexts {
 public:
  enum class LoadState { None, Loading, Loaded };

  static constexpr std::string_view kAtlasBundle = "uis/emoji_atlas";

  static void Initialize() {}
  /// Reads "emoji.txt" into the emoji table and keeps "uiemoji.mat".
  static void LoadAndBuildEmojiSetting(Bundle& bundle);
  static void TryLoadEmojiEditor() {}
  /// Starts the atlas download, in content-package mode and when none has started.
  static void TryLoadEmojiTexture();
  static void AddEmojiText(EmojiText& text);
  static void RemoveEmojiText(EmojiText& text);
  static bool HasTexture() { return state.loadState == LoadState::Loaded; }
  static LoadState GetLoadState() { return state.loadState; }
  /// None until the settings bundle has been read.
  static Ref<Material> GetEmojiMaterial() { return state.emojiMat; }
  /// Forgets the texts and the atlas and unloads the material. The table stays until it is read again.
  static void OnGameStop();

 private:
  struct State {
    LoadState loadState = LoadState::None;
    Ref<Material> emojiMat;
    std::vector<Ref<EmojiText>> allEmojiTextSet;
  };
  static State state;
};

}  // namespace tavrine
