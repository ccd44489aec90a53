#pragma once

namespace tavrine {

class LuaState;

void BindRender(LuaState& lua);

}  // namespace tavrine
