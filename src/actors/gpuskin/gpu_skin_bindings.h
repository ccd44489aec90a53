#pragma once

namespace tavrine {

class LuaState;

void BindGPUSkin(LuaState& lua);

}  // namespace tavrine
