#pragma once

namespace tavrine {

class LuaState;

/// The game-server client and its factory.
void BindNet(LuaState& lua);

}  // namespace tavrine
