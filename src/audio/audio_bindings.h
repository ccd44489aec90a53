#pragma once

namespace tavrine {

class LuaState;

void BindAudio(LuaState& lua);

}  // namespace tavrine
