#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The developer tools' members that scripts see.
void BindDiagnostics(LuaModule& lua);

}  // namespace tavrine
