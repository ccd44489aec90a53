#include "world/world_bindings.h"

#include "engine/lua/lua_state.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {

void BindWorld(LuaState& lua) {
  lua.Module("SceneOptimizeMgr")
      .Function("SetCenterPoint", &SceneOptimizeMgr::SetCenterPoint)
      .Function("SetCullDistanceFactor", &SceneOptimizeMgr::SetCullDistanceFactor)
      .Function("SetCullEnable", &SceneOptimizeMgr::SetCullEnable)
      .Function("SetGrassTreeDistance", &SceneOptimizeMgr::SetGrassTreeDistance)
      .Function("StartLoadEngineMeshs", &SceneOptimizeMgr::StartLoadEngineMeshs)
      .Function("DestorySceneData", &SceneOptimizeMgr::DestorySceneData)
      .Function("UnloadSceneAsync", &SceneOptimizeMgr::UnloadSceneAsync);
}

}  // namespace tavrine
