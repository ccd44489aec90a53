#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The emoji text, the rich-text flow group, the gradient, the circle image and the grey effect, as scripts see them.
void BindEmojiTexts(LuaModule& lua);

}  // namespace tavrine
