/*
 * Declares the call that registers the spring bone classes with Lua.
 */
#pragma once

namespace tavrine {

class LuaState;

void BindSpringBones(LuaState& lua);

}  // namespace tavrine
