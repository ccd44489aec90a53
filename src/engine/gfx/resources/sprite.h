#pragma once

#include "engine/gfx/resources/texture.h"
#include "engine/math/geometry.h"

namespace tavrine {

/// A rectangle of a texture.
class Sprite : public Asset {
  TAVRINE_OBJECT(Sprite, Asset)

 public:
  static Ref<Sprite> Create(Ref<Texture2D> texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                            float pixelsPerUnit = 100, const Vector4& border = {});

  /// Texture coordinates as (left, bottom, right, top): of the whole sprite, and of what lies inside its border.
  Vector4 GetOuterUv() const;
  Vector4 GetInnerUv() const;
  /// In units, around the pivot.
  Rect GetLocalRect() const;

  Ref<Texture2D> texture;
  /// In the texture's pixels.
  Rect rect;
  /// As a fraction of the rectangle.
  Vector2 pivot{0.5f, 0.5f};
  /// The edges that slicing does not stretch, in pixels: left, bottom, right, top.
  Vector4 border;
  float pixelsPerUnit = 100;
};

/// Sprites that share one texture.
class SpriteAtlas : public Asset {
  TAVRINE_OBJECT(SpriteAtlas, Asset)

 public:
  struct Entry {
    std::string name;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;
    float pixelsPerUnit = 100;
    static void Declare(Declaration<Entry>& type);
  };

  /// A new sprite each time, which the caller destroys; none for an unknown name. Names have no file ending.
  Ref<Sprite> GetSprite(std::string_view name) const;

  Ref<Texture2D> texture;
  std::vector<Entry> entries;
};

}  // namespace tavrine
