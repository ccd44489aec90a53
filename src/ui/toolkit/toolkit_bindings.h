#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

/// The toolkit's classes, which scripts find beside the engine's: Engine.UI, Engine.Events and Engine.InputEvents. The
/// UI's bindings call it first; a test that binds only the engine calls it itself.
void BindToolkit(LuaModule& lua);

void BindToolkitControls(LuaModule& lua);
void BindToolkitDrawables(LuaModule& lua);
void BindToolkitEvents(LuaModule& lua);
void BindToolkitLayout(LuaModule& lua);

}  // namespace tavrine
