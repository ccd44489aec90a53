#pragma once

#include "engine/gfx/resources/sprite.h"

namespace tavrine {

class SourceFile;

/// `name` is a picture, or a folder whose own pictures are meant.
void AddSprites(SourceFile& file, const std::string& name, std::vector<Ref<Sprite>>& sprites);

/// Copies the sprites into the atlas's texture, which must exist, and lists them under their own names. Throws Error
/// when two have the same name or they do not fit a square of `maxSize`.
void PackAtlas(SpriteAtlas& atlas, std::span<const Ref<Sprite>> sprites, int maxSize = 4096);

}  // namespace tavrine
