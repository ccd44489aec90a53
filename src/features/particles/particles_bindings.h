#pragma once

namespace tavrine {

class LuaState;

void BindParticles(LuaState& lua);

}  // namespace tavrine
