#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The emoji text, the rich-text flow group and the font marker, as scripts see them.
void BindEmojiTexts(LuaModule& lua);

}  // namespace tavrine
