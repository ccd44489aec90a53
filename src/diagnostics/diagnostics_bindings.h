#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The developer tools' members that scripts see.
void BindDeveloperTools(LuaModule& lua);

}  // namespace tavrine
