/*
 * Declares the registration of the camera effect classes with Lua.
 */
#pragma once

namespace tavrine {

class LuaState;

void BindCameraEffects(LuaState& lua);

}  // namespace tavrine
