/*
 * Opens scene types to Lua: scripts can read the instancing keys of an SRPScene but not assign
 * them, and can find terrain objects by layer path.
 */
#include "features/scene/scene_bindings.h"

#include "engine/lua/lua_state.h"
#include "features/scene/srp_scene.h"

namespace tavrine {

void BindSceneData(LuaState& lua) {
  lua.Class<SRPScene, Behaviour>("SRPScene").ReadOnly("instatncingKeys", [](const SRPScene& scene) {
    return scene.instatncingKeys;
  });
  lua.Class<TerrainLayerObjectProxy, Behaviour>("TerrainLayerObjectProxy")
      .Function("SearchLayerObject", &TerrainLayerObjectProxy::SearchLayerObject)
      .Variable("orignalLayerPath", &TerrainLayerObjectProxy::orignalLayerPath);
}

}  // namespace tavrine
