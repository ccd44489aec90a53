#pragma once

namespace tavrine {

class LuaState;

/// The material records and the attach components.
void BindMaterials(LuaState& lua);

}  // namespace tavrine
