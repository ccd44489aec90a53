#pragma once

#include <array>
#include <vector>

#include "engine/scene/component.h"
#include "engine/text/font.h"

namespace tavrine {

class Text;
class Material;

/// Marks a text whose font is downloaded: when it is enabled, FontAttachs gives it that font.
class FontAttach : public Behaviour {
  TAVRINE_OBJECT(FontAttach, Behaviour)
 public:
  enum class FontType { DefaultTTF, ArtFont, BuildinMinTTF, MainSceneDefaultTTF, MaxCount };

  FontType fontType = FontType::DefaultTTF;

 protected:
  void OnEnable() override;
};

/// Loads the fonts that texts ask for when they are first shown, and keeps those texts hidden until their font is
/// there: the default font (which then also becomes the UI's default font), the same font for texts of the main scene
/// (which wait for it without fetching it), a font that ships with the program, and the art font, a bitmap font whose
/// texture comes first in low detail and then in full.
class FontAttachs {
 public:
  enum class LoadState { None, Loading, LODLoaded, Loaded };

  static constexpr std::string_view builitinMinTTFName = "FZLTHK_MIN";

  static void TryLoadFont(FontAttach::FontType fontType, FontAttach& fontAttach);
  static LoadState GetLoadState(FontAttach::FontType fontType) { return state.fontLoadStates[Index(fontType)]; }
  /// Unloads the fonts and textures it fetched and forgets the waiting texts; the UI's default font goes with them.
  static void OnGameStop();

 private:
  struct State {
    std::array<LoadState, 4> fontLoadStates{};
    std::vector<Ref<Font>> fontSet;
    std::vector<Ref<Text>> defaultFontDirtyTextSet, artFontDirtyTextSet, mainSceneDefaultFontDirtyTextSet;
    Ref<Texture> artFonTextureLod1, artFonTexture;
  };

  static int Index(FontAttach::FontType type) { return static_cast<int>(type); }
  static void LoadDefaultFont();
  static void LoadArtFont();
  static void LoadHDArtFont(Ref<Material> material);
  static void LoadMainSceneDefaultFont(FontAttach& fontAttach);
  static void LoadMgcDefaultFont(FontAttach& /*fontAttach*/) {}

  static State state;
};

}  // namespace tavrine
