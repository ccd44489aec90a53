/*
 * Rearranges the quads that a drawable has already generated. VirticalText moves each glyph of a
 * text into columns. ImageFont turns the quad of an image into a row of quads, one a character: it
 * leases the sprites of its set, frame by frame until all are there, then collects their atlas
 * rectangles in FlushOuterUVs, and Modify lays out the row from these and the character widths.
 * The cached width and rectangles have to be renewed whenever the text changes, which OnTextChange
 * does.
 */
#include "ui/effects/glyph_effects.h"

#include "assets/pools/sprite_atlas_pools.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

TAVRINE_DEFINE(VirticalText, "VirticalText") {
  type.Field("spacing", &Self::spacing).Field("orientation", &Self::orientation);
}

// Takes the glyphs in text order and derives column and row from a running count, so no line is
// measured beforehand. With a height of 100, font size 24 and spacing 1, a column holds 4 glyphs.
void VirticalText::ModifyMesh(VertexHelper& mesh) {
  if (!IsActiveAndEnabled()) return;
  const Ref<Text> text = GetComponent<Text>();
  if (!text) return;
  const TextGenerator& generator = text->GetCachedTextGenerator();
  const int fontSize = text->GetFontSize();
  const Vector2 size = GetRectTransform()->GetSizeDelta();
  lineSpacing = text->Get<&FontData::m_LineSpacing>() * static_cast<float>(fontSize);
  textSpacing = spacing * static_cast<float>(fontSize);
  // The middle of the first glyph lies half a font size inside the edge: a width of 200 and font
  // size 24 give 100 - 12 = 88.
  xOffset = size.x / 2 - static_cast<float>(fontSize / 2);
  yOffset = size.y / 2 - static_cast<float>(fontSize / 2);
  if (textSpacing == 0) return Log::Error("VirticalText: a spacing of 0 lays out nothing");
  // A tiny spacing fits more than an int counts in a column: all of them.
  const int perColumn = Saturate(GetRectTransform()->GetRect().height / textSpacing);
  if (perColumn < 1 || generator.GetVisibleCharacterCount() == 0) return;

  const std::u32string characters = DecodeUtf8(text->GetText());
  // Glyph i is character i; the walk ends at the last quad there is.
  const int glyphs =
      std::min({generator.GetVisibleCharacterCount(), static_cast<int>(characters.size()), mesh.GetVertexCount() / 4});
  // `k` counts the glyphs since the last line break, `breaks` the breaks, and `columns` the full
  // columns of the lines before it.
  int k = 0, breaks = 0, columns = 0;
  for (int i = 0; i < glyphs; ++i) {
    const bool lineFeed = characters[i] == U'\n';
    // A line feed right after a full column ends the line that the column already ended.
    if (lineFeed && !(k > 0 && k % perColumn == 0 && i > 0 && characters[i - 1] != U'\n')) {
      // With 4 glyphs a column, a break after 6 adds one full column and one break, so the next
      // glyph starts column 2.
      columns += k / perColumn;
      breaks += 1;
      k = 0;
    }
    const int column = breaks + columns + k / perColumn, row = k % perColumn;
    const float y = yOffset - static_cast<float>(row) * textSpacing;
    const float along = static_cast<float>(column) * lineSpacing;
    ModifyText(mesh, i, orientation == PosType::righTotLeft ? xOffset - along : along - xOffset, y);
    // The quad of a line feed is moved as well but takes up no row.
    if (!lineFeed) ++k;
  }
}

// Corners 0 and 2 are diagonally opposite, so their midpoint is the glyph's middle. All four
// corners move by the same amount, which keeps the glyph's size.
void VirticalText::ModifyText(VertexHelper& mesh, int index, float x, float y) {
  std::array<UIVertex, 4> quad;
  for (int corner = 0; corner < 4; ++corner) mesh.PopulateUIVertex(quad[corner], index * 4 + corner);
  const Vector3 middle = quad[0].position + (quad[2].position - quad[0].position) * 0.5f;
  const Vector3 by = Vector3(x, y, 0) - middle;
  for (int corner = 0; corner < 4; ++corner) {
    quad[corner].position += by;
    mesh.SetUIVertex(quad[corner], index * 4 + corner);
  }
}

void ImageFont::SpriteItem::Declare(Declaration<SpriteItem>& type) {
  type.Field("key", &SpriteItem::key)
      .Field("assetName", &SpriteItem::assetName)
      .Field("charWidth", &SpriteItem::charWidth);
}

TAVRINE_DEFINE(ImageFont, "ImageFont") {
  type.Field("charSpace", &Self::charSpace)
      .Field("text", &Self::text)
      .Field("sprites", &Self::sprites)
      .Field("bundleName", &Self::bundleName)
      .Field("alignment", &Self::alignment);
}

void ImageFont::SetText(const std::string& value) {
  if (text == value) return;
  text = value;
  OnTextChange();
}

void ImageFont::OnTextChange() {
  // Zero means not yet measured; GetSumWidth adds the width up again when Modify next needs it.
  sumWidth = 0;
  FlushOuterUVs();
}

void ImageFont::SetCharSpace(float value) {
  if (std::exchange(charSpace, value) == value) return;
  sumWidth = 0;
  SetMeshDirty();
}

void ImageFont::SetAlignment(TextAnchor value) { Change(alignment, value); }

// The view points into `codePoints_`, so it holds only until the next call. The cut at 32 also
// keeps character indices inside `outerUVs`.
std::u32string_view ImageFont::Drawn() {
  codePoints_ = DecodeUtf8(text);
  return std::u32string_view(codePoints_).substr(0, MAX_CHAR_AMOUNT);
}

ImageFont::SpriteItem* ImageFont::GetSpriteItem(char32_t character) {
  if (spritesDic.empty()) {
    for (size_t index = 0; index < sprites.size(); ++index) {
      const std::u32string key = DecodeUtf8(sprites[index].key);
      // Only the first code point of a key counts, and of several items with the same key the
      // first one wins.
      if (!key.empty()) spritesDic.emplace(key[0], index);
    }
  }
  const auto found = spritesDic.find(character);
  return found == spritesDic.end() ? nullptr : &sprites[found->second];
}

Vector4 ImageFont::GetSpriteUVs(const Ref<Sprite>& sprite) {
  const auto [found, added] = outerUVsDic.try_emplace(sprite);
  if (added) found->second = sprite->GetOuterUv();
  return found->second;
}

// Entry n belongs to drawn character n. Characters without a sprite keep a zero rectangle.
void ImageFont::FlushOuterUVs() {
  if (!outerUVs) outerUVs.emplace();
  outerUVs->fill(Vector4(0));
  const std::u32string_view drawn = Drawn();
  for (size_t index = 0; index < drawn.size(); ++index) {
    const SpriteItem* item = GetSpriteItem(drawn[index]);
    if (item && item->sprite) (*outerUVs)[index] = GetSpriteUVs(item->sprite);
  }
  SetMeshDirty();
}

float ImageFont::GetSumWidth() {
  if (sumWidth > 0) return sumWidth;
  const std::u32string_view drawn = Drawn();
  // Gaps lie only between characters: three of width 20 with a spacing of 2 measure 64. A
  // character outside the set adds no width but still has its gap.
  float width = charSpace * static_cast<float>(std::max<int>(0, static_cast<int>(drawn.size()) - 1));
  for (const char32_t character : drawn) {
    if (const SpriteItem* item = GetSpriteItem(character)) width += static_cast<float>(item->charWidth);
  }
  return sumWidth = width;
}

void ImageFont::ChangeQuadUV(std::vector<UIVertex>& vertices, size_t start, const Vector4& outer) {
  // Stream places 0 and 5 are the bottom-left corner, 1 the top-left, 2 and 3 the top-right, 4 the bottom-right.
  const Vector4 corners[] = {{outer.x, outer.y, 0, 0}, {outer.x, outer.w, 0, 0}, {outer.z, outer.w, 0, 0},
                             {outer.z, outer.w, 0, 0}, {outer.z, outer.y, 0, 0}, {outer.x, outer.y, 0, 0}};
  for (size_t corner = 0; corner < 6; ++corner) vertices[start + corner].uv0 = corners[corner];
}

bool ImageFont::Modify(std::vector<UIVertex>& vertices) {
  // The first quad is the area to lay out in, with vertex 0 at its bottom left and vertex 2 at its
  // top right. It is read here because the loop overwrites it.
  const float left = vertices[0].position.x, bottom = vertices[0].position.y;
  const float right = vertices.size() > 2 ? vertices[2].position.x : left;
  const float top = vertices.size() > 2 ? vertices[2].position.y : bottom;
  float x = left;
  // Only the horizontal part of the alignment matters, as the characters keep the full height. For
  // a row of 64 in an area of 200, the centred start is 68 from the left and the right-aligned one
  // 136.
  const int column = static_cast<int>(alignment) % 3;
  if (column == 1) x += (right - left - GetSumWidth()) * 0.5f;
  if (column == 2) x += right - left - GetSumWidth();
  const std::u32string_view drawn = Drawn();
  if (drawn.empty()) vertices.clear();
  for (size_t n = 0; n < drawn.size(); ++n) {
    // Character n owns vertices 6n to 6n + 5. Places that are lacking are filled with copies of
    // the last vertex, so they take over its colour and other attributes.
    const size_t start = n * SINGLE_CHAR_VERT_COUNT;
    while (vertices.size() < start + SINGLE_CHAR_VERT_COUNT) vertices.push_back(UIVertex(vertices.back()));
    const SpriteItem* item = GetSpriteItem(drawn[n]);
    const float gap = n > 0 ? charSpace : 0;
    const float leftEdge = x + gap, rightEdge = x + static_cast<float>(item ? item->charWidth : 0) + gap;
    for (size_t corner = 0; corner < 6; ++corner) {
      UIVertex& vertex = vertices[start + corner];
      vertex.position.x = corner >= 2 && corner <= 4 ? rightEdge : leftEdge;
      vertex.position.y = corner >= 1 && corner <= 3 ? top : bottom;
    }
    // The next character starts from this edge: widths of 20 with a spacing of 2 cover 0 to 20, 22
    // to 42 and 44 to 64, in agreement with GetSumWidth.
    x = rightEdge;
    if (outerUVs) ChangeQuadUV(vertices, start, (*outerUVs)[n]);
  }
  return true;
}

void ImageFont::OnEnable() {
  Base::OnEnable();
  // The alias names replace the original ones in place, so this runs at the first enabling only. A
  // null sprite tells TryGetSprite that the item still needs its lease.
  if (!std::exchange(enabledBefore_, true)) {
    image = GetComponent<Image>();
    for (SpriteItem& item : sprites) item.sprite = nullptr;
    TryUseAliasAtlasName();
  }
  TryGetSprite(true);
}

void ImageFont::OnDisable() {
  Base::OnDisable();
  TryReleaseSprite();
}

void ImageFont::TryUseAliasAtlasName() {
  std::string aliasBundle, aliasAsset;
  for (SpriteItem& item : sprites) {
    if (item.assetName.empty() ||
        !WebGLAliasAtlas::TryGetAliasName(bundleName, item.assetName, WebGLAliasAtlas::AliasAtlasType::None,
                                          aliasBundle, aliasAsset))
      continue;
    item.assetName = aliasAsset;
    bundleName = aliasBundle;
  }
}

// Runs at enabling and then each frame, and returns at once when the set is complete. Sprites
// obtained earlier are kept, so only the missing ones are requested again.
void ImageFont::TryGetSprite(bool retry) {
  if (allLoaded || !image || sprites.empty() || bundleName.empty()) return;
  leases_.resize(sprites.size());
  bool missing = false;
  for (size_t index = 0; index < sprites.size(); ++index) {
    SpriteItem& item = sprites[index];
    // An item without an asset name is passed over and does not keep the image hidden.
    if (item.assetName.empty()) continue;
    if (!item.sprite) {
      leases_[index] = SpriteAtlasPools::Instance().TryGetOrLoadSprite(
          bundleName, item.assetName, WebGLAliasAtlas::AliasAtlasType::None, LoadPriority::UISprite, retry);
      item.sprite = leases_[index].Get();
    }
    missing |= !item.sprite;
  }
  image->SetIsForceRenderingOff(missing);
  if (missing) return;
  allLoaded = true;
  image->SetSprite(sprites[0].sprite);
  // Rectangles collected before the sprites arrived are zero, so they are collected again now.
  FlushOuterUVs();
}

void ImageFont::TryReleaseSprite() {
  // The references go before the leases that hold the sprites. With them null and `allLoaded`
  // false, the next enabling leases the whole set anew.
  for (SpriteItem& item : sprites) item.sprite = nullptr;
  for (AssetLease<Sprite>& lease : leases_) lease.Release();
  allLoaded = false;
}

}  // namespace tavrine
