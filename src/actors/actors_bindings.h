#pragma once

namespace tavrine {

class LuaState;

/// The actors' classes that scripts see, each subfolder's in turn.
void BindActors(LuaState& lua);

}  // namespace tavrine
