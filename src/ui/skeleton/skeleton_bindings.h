#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The 2D skeletons: their animation state, and the graphic that draws one in a canvas.
void BindSkeletons(const LuaModule& lua);

}  // namespace tavrine
