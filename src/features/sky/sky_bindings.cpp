/*
 * Registers BackgroundDome with Lua under its own name, so that scripts can change and recover the
 * scene's atmosphere, get the material, draw, and reach the texture as a variable.
 */
#include "features/sky/sky_bindings.h"

#include "engine/lua/lua_state.h"
#include "features/sky/background_dome.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {

void BindSky(LuaState& lua) {
  lua.Class<BackgroundDome>("BackgroundDome")
      .Function("ChangeSceneAtmosphere", &BackgroundDome::ChangeSceneAtmosphere)
      .Function("RecoverSceneAtmosphere", &BackgroundDome::RecoverSceneAtmosphere)
      .Function("GetMaterial", &BackgroundDome::GetMaterial)
      .Function("Draw", &BackgroundDome::Draw)
      .Variable("texture", &BackgroundDome::texture);
}

}  // namespace tavrine
