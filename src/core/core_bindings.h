#pragma once

namespace tavrine {

class LuaState;

/// The framework's scheduler, the layers and the small helpers.
void BindCore(LuaState& lua);

}  // namespace tavrine
