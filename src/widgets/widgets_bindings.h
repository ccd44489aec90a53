#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The widgets' members that scripts see.
void BindWidgets(LuaModule& lua);

}  // namespace tavrine
