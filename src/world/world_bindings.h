#pragma once

namespace tavrine {

class LuaState;

/// The scene that the player walks in.
void BindWorld(LuaState& lua);

}  // namespace tavrine
