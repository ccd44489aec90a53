#pragma once

namespace tavrine {

class LuaState;

void BindSceneData(LuaState& lua);

}  // namespace tavrine
