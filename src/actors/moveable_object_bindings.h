/*
 * Declares the call that registers the character mover with Lua.
 */
#pragma once

namespace tavrine {

class LuaState;

void BindMoveableObject(LuaState& lua);

}  // namespace tavrine
