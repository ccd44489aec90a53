#pragma once

namespace tavrine {

class LuaState;

/// The host audio back ends, sound items and the controllers that their plays answer.
void BindAudio(LuaState& lua);

}  // namespace tavrine
