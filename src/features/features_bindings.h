#pragma once

namespace tavrine {

class LuaState;

/// The render features' classes that scripts see, each subfolder's in turn.
void BindFeatures(LuaState& lua);

}  // namespace tavrine
