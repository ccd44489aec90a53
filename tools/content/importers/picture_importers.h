#pragma once

#include "engine/gfx/resources/sprite.h"

namespace tavrine {

/// Copies the sprites into the atlas's texture, which must exist, and lists them under their own names. Throws Error
/// when two have the same name or they do not fit a square of `maxSize`.
void PackAtlas(SpriteAtlas& atlas, std::span<const Ref<Sprite>> sprites, int maxSize = 4096);

}  // namespace tavrine
