#pragma once

#include "engine/gfx/resources/sprite.h"

namespace tavrine {

class ContentProject;
class SourceFile;

/// `name` is a picture, or a folder whose own pictures are meant.
void AddSprites(SourceFile& file, const std::string& name, std::vector<Ref<Sprite>>& sprites);

/// A quarter of the width and height; each pixel is the mean of those that it covers.
Bitmap ShrinkToLowDetail(const Bitmap& picture);
/// A copy of a texture, shrunk if it is flat.
Ref<Object> MakeLowDetail(Object& texture);

/// Gives a bundle an atlas under that asset name, still to be packed. `title` is the name of its objects.
Ref<SpriteAtlas> AddAtlasToPack(ContentProject& project, std::string_view bundle, std::string_view name,
                                std::string_view title, const std::string& origin);

/// Copies the sprites into the atlas's texture, which must exist, and lists them under their own names. Throws Error
/// when two have the same name or they do not fit a square of `maxSize`.
void PackAtlas(SpriteAtlas& atlas, std::span<const Ref<Sprite>> sprites, int maxSize = 4096);

}  // namespace tavrine
