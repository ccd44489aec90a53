#pragma once

namespace tavrine {

class LuaState;

void BindPools(LuaState& lua);

}  // namespace tavrine
