/*
 * Hands one Lua state to the pool bindings, then the material bindings.
 */
#include "assets/assets_bindings.h"

#include "assets/materials/materials_bindings.h"
#include "assets/pools_bindings.h"

namespace tavrine {

void BindAssets(LuaState& lua) {
  BindPools(lua);
  BindMaterials(lua);
}

}  // namespace tavrine
