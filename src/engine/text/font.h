#pragma once

#include <memory>
#include <unordered_map>

#include "engine/gfx/shading/material.h"
#include "engine/math/geometry.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/rich_text.h"

namespace tavrine {

/// A font file whose glyphs are drawn into an atlas as they are asked for, or a bitmap font: a table of glyphs on its
/// material's texture, scaled from the font's own size. Sizes are pixels to the em.
class Font : public Asset {
  TAVRINE_OBJECT(Font, Asset)

 public:
  static constexpr int kLargestSize = 500;

  struct Glyph {
    /// Relative to the pen on the base line; empty when there is nothing to draw.
    Rect quad;
    Rect uv;
  };
  struct BitmapGlyph {
    int code = 0;
    float advance = 0;
    Rect quad, uv;
    static void Declare(Declaration<BitmapGlyph>& type);
  };

  /// Raised when a font's glyphs have new texture coordinates: whatever was built from the old ones must be built
  /// again.
  static inline Callback<void(Ref<Font>)> textureRebuilt;

  /// From a TrueType or OpenType file. Throws DataError when it is neither.
  static Ref<Font> FromFile(Bytes file);

  bool IsDynamic() const { return face_ != nullptr; }
  /// The size of a text that names none.
  int GetFontSize() const { return std::max(fontSize_, 1); }
  /// None for a dynamic font, which is drawn with any UI material.
  Ref<Material> GetMaterial() const { return material_; }
  Ref<Texture> GetTexture();

  float GetAscent(int size);
  float GetLineHeight(int size);
  bool HasCharacter(char32_t code);
  /// Needs no request.
  float GetAdvance(char32_t code, int size, FontStyle style);

  /// Puts the characters that are not hidden into the atlas, which may drop all others to make room, though only once a
  /// frame: after that, a character that finds no room is drawn as nothing.
  void RequestCharacters(std::span<const StyledCharacter> characters);
  void RequestCharacters(std::string_view text, int size, FontStyle style);
  /// Empty unless it was requested.
  Glyph GetGlyph(char32_t code, int size, FontStyle style);
  /// Changes whenever `textureRebuilt` is raised.
  int GetAtlasVersion() const { return atlasVersion_; }

  void OnFieldsRead() override;

 protected:
  void OnDestroy() override;

 private:
  struct Placed {
    Vector2Int offset, size, position;
  };

  GlyphAtlas& GetAtlas();
  const BitmapGlyph* FindBitmapGlyph(char32_t code);
  float GetBitmapScale(int size) const { return static_cast<float>(size) / GetFontSize(); }
  /// False when the atlas ran out of room.
  bool PlaceAll(std::span<const StyledCharacter> characters);

  Bytes file_;
  int fontSize_ = 16;
  Ref<Material> material_;
  float ascent_ = 16, lineHeight_ = 16;
  std::vector<BitmapGlyph> glyphs_;

  /// Null for a bitmap font.
  std::unique_ptr<FontFace> face_;
  std::optional<GlyphAtlas> atlas_;
  std::unordered_map<uint64_t, Placed> placed_;
  std::unordered_map<char32_t, const BitmapGlyph*> glyphsByCode_;
  int atlasVersion_ = 0;
  std::optional<int> emptiedInFrame_;
};

}  // namespace tavrine
