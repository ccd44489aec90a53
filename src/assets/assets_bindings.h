#pragma once

namespace tavrine {

class LuaState;

/// The asset layer's classes that scripts see: the pools and loaders, then the materials.
void BindAssets(LuaState& lua);

}  // namespace tavrine
