/*
 * Exposes the area fade to Lua: scripts can start a fade, step it, and read or set its progress.
 * The renderer list's class is registered without members, as SetOnEnable's argument type.
 */
#include "features/scene_switches/scene_switches_bindings.h"

#include "engine/lua/lua_state.h"
#include "features/scene_switches/area_gradient_setting.h"

namespace tavrine {

void BindSceneSwitches(LuaState& lua) {
  lua.Class<AreaGradientObjSetting>("AreaGradientObjSetting");
  lua.Class<AreaGradientSetting>("AreaGradientSetting")
      .Function("SetOnEnable", &AreaGradientSetting::SetOnEnable)
      .Function("Update", &AreaGradientSetting::Update)
      .Variable("prog", &AreaGradientSetting::GetProg, &AreaGradientSetting::SetProg);
}

}  // namespace tavrine
