#pragma once

namespace tavrine {

class LuaState;

void BindQuality(LuaState& lua);

}  // namespace tavrine
