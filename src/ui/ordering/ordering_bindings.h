#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The sorting-order groups and their members, as scripts see them.
void BindOrdering(const LuaModule& lua);

}  // namespace tavrine
