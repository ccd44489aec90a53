/*
 * Declares the function that registers the scene-switch classes with a Lua state.
 */
#pragma once

namespace tavrine {

class LuaState;

void BindSceneSwitches(LuaState& lua);

}  // namespace tavrine
