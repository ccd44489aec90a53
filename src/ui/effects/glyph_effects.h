#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/pools/asset_lease.h"
#include "engine/gfx/resources/sprite.h"
#include "ui/effects/vertex_effects.h"

namespace tavrine {

class Image;

/// Sets the glyphs of the text on its object in vertical columns, `spacing` font sizes apart, the columns one line
/// spacing apart and following each other to the right or to the left. A line feed starts a new column unless the one
/// it ends is just full. Glyphs are moved, not turned.
class VirticalText : public BaseMeshEffect {
  TAVRINE_OBJECT(VirticalText, BaseMeshEffect)
 public:
  enum class PosType { leftToRight, righTotLeft };

  void ModifyMesh(VertexHelper& mesh) override;
  /// Moves the quad of glyph `index` so that its middle lands on (x, y).
  static void ModifyText(VertexHelper& mesh, int index, float x, float y);

  float spacing = 1;
  PosType orientation = PosType::leftToRight;

 private:
  float lineSpacing = 0, textSpacing = 0, xOffset = 0, yOffset = 0;
};

/// Draws a short string on the image of its object as one sprite a character, from the sprites of a set that come from
/// one atlas: numbers for damage, levels and counters. The image stays hidden until every sprite of the set is there,
/// and holds them while it is enabled. At most the first `MAX_CHAR_AMOUNT` characters are drawn.
class ImageFont : public UIVertexEffect {
  TAVRINE_OBJECT(ImageFont, UIVertexEffect)
 public:
  static constexpr int SINGLE_CHAR_VERT_COUNT = 6;
  static constexpr int MAX_CHAR_AMOUNT = 32;

  struct SpriteItem {
    /// The one character that it draws.
    std::string key;
    /// Held through the image font's lease while it is enabled.
    Ref<Sprite> sprite;
    std::string assetName;
    int charWidth = 0;

    static void Declare(Declaration<SpriteItem>& type);
  };

  const std::string& GetText() const { return text; }
  void SetText(const std::string& value);
  float GetCharSpace() const { return charSpace; }
  void SetCharSpace(float value);
  TextAnchor GetAlignment() const { return alignment; }
  void SetAlignment(TextAnchor value);
  void OnTextChange();

  bool Modify(std::vector<UIVertex>& vertices) override;
  void FlushOuterUVs();
  /// The width of the characters drawn and the gaps between them, computed once for each change.
  float GetSumWidth();
  /// None for a character outside the set.
  SpriteItem* GetSpriteItem(char32_t character);
  Vector4 GetSpriteUVs(const Ref<Sprite>& sprite);
  static void ChangeQuadUV(std::vector<UIVertex>& vertices, size_t start, const Vector4& outer);
  bool IsAllLoaded() const { return allLoaded; }

  std::vector<SpriteItem> sprites;
  std::string bundleName;

 protected:
  void OnEnable() override;
  void OnFrame() override { TryGetSprite(false); }
  void OnDisable() override;

 private:
  // A set read again after use has other characters and widths than those looked up and measured before.
  void OnFieldsRead() override {
    spritesDic.clear();
    sumWidth = 0;
  }
  void TryGetSprite(bool retry);
  void TryReleaseSprite();
  void TryUseAliasAtlasName();
  /// The code points drawn: the first `MAX_CHAR_AMOUNT` of the text.
  std::u32string_view Drawn();

  float charSpace = 0;
  std::string text;
  TextAnchor alignment = TextAnchor::MiddleLeft;
  Ref<Image> image;
  std::optional<std::array<Vector4, MAX_CHAR_AMOUNT>> outerUVs;
  std::unordered_map<Ref<Sprite>, Vector4> outerUVsDic;
  std::unordered_map<char32_t, size_t> spritesDic;
  float sumWidth = 0;
  bool allLoaded = false;
  bool enabledBefore_ = false;
  /// One for each item of `sprites`.
  std::vector<AssetLease<Sprite>> leases_;
  std::u32string codePoints_;
};

}  // namespace tavrine
