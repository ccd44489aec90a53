#pragma once

namespace tavrine {

class LuaState;

void BindEffects(LuaState& lua);

}  // namespace tavrine
