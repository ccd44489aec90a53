#pragma once

namespace tavrine {

class LuaState;

void BindSky(LuaState& lua);

}  // namespace tavrine
