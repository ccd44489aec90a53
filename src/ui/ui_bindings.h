#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The name table, the event listener, and the shortcuts that appear as methods of the toolkit's classes.
void BindUI(LuaModule& lua);

}  // namespace tavrine
