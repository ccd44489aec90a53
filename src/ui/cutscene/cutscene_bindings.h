#pragma once

namespace tavrine {

class LuaState;

/// The cutscene player.
void BindCutscene(LuaState& lua);

}  // namespace tavrine
