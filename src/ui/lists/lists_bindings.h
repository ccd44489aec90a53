#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The recycling lists and their data sources, as scripts see them.
void BindLists(const LuaModule& lua);

}  // namespace tavrine
