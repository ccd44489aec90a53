/*
 * Converts a pixel rectangle of a texture into texture coordinates and into a rectangle in units,
 * and builds sprites from atlas entries. DeclareShape gives sprites and atlas entries the same
 * stored field names, so both types need the members it lists. GetSprite copies an entry's values
 * into a sprite that shares the atlas's texture.
 */
#include "engine/gfx/resources/sprite.h"

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

Vector4 ToUv(const Sprite& sprite, const Vector4& inset) {
  // Without a texture, or with one that has no size yet, the full range stands in, which avoids
  // dividing by zero.
  if (!sprite.texture || sprite.texture->GetWidth() == 0) return {0, 0, 1, 1};
  const Vector2 size(sprite.texture->GetWidth(), sprite.texture->GetHeight());
  // In a 100x50 texture, a rectangle from (10, 10) to (30, 30) gives (0.1, 0.2, 0.3, 0.6).
  return {(sprite.rect.GetMin() + Vector2(inset.x, inset.y)) / size,
          (sprite.rect.GetMax() - Vector2(inset.z, inset.w)) / size};
}

template <class Shape>
void DeclareShape(Declaration<Shape>& type) {
  type.Field("rect", &Shape::rect)
      .Field("pivot", &Shape::pivot)
      .Field("border", &Shape::border)
      .Field("pixelsPerUnit", &Shape::pixelsPerUnit);
}

}  // namespace

TAVRINE_DEFINE(Sprite, "Engine.Sprite") { DeclareShape(type.Field("texture", &Sprite::texture)); }

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                           const Vector4& border) {
  const auto sprite = New<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit;
  sprite->border = border;
  return sprite;
}

Vector4 Sprite::GetOuterUv() const { return ToUv(*this, {}); }
Vector4 Sprite::GetInnerUv() const { return ToUv(*this, border); }

Rect Sprite::GetLocalRect() const {
  // 200x100 pixels at 100 per unit with a centred pivot give (-1, -0.5, 2, 1).
  const Vector2 size = pixelsPerUnit > 0 ? rect.GetSize() / pixelsPerUnit : Vector2();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void SpriteAtlas::Entry::Declare(Declaration<Entry>& type) { DeclareShape(type.Field("name", &Entry::name)); }

TAVRINE_DEFINE(SpriteAtlas, "Engine.SpriteAtlas") {
  type.Field("texture", &SpriteAtlas::texture).Field("entries", &SpriteAtlas::entries);
}

Ref<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  // The first of several entries with one name wins.
  const auto entry = std::ranges::find(entries, name, &Entry::name);
  if (entry == entries.end()) return nullptr;
  const auto sprite = Sprite::Create(texture, entry->rect, entry->pivot, entry->pixelsPerUnit, entry->border);
  sprite->SetName(name);
  return sprite;
}

}  // namespace tavrine
