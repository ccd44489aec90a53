#pragma once

namespace tavrine {

class LuaState;

/// The components that draw and animate a character.
void BindCharacters(LuaState& lua);

}  // namespace tavrine
