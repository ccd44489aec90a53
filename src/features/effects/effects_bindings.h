/*
 * Declares the function that registers SRPEffect's script methods with Lua.
 */
#pragma once

namespace tavrine {

class LuaState;

void BindEffectOptimiser(LuaState& lua);

}  // namespace tavrine
