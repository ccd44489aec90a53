/*
 * Registers the post effect classes with a Lua state, under the names that scripts use for them.
 */
#include "features/camera_effects/camera_effects_bindings.h"

#include "engine/lua/lua_state.h"
#include "features/camera_effects/post_effect_helper.h"

namespace tavrine {

void BindCameraEffects(LuaState& lua) {
  lua.Class<PostEffectHelper>("PostEffectHelper")
      .Function("StartDistortion", &PostEffectHelper::StartDistortion)
      .Function("OpenDepthOfField", &PostEffectHelper::OpenDepthOfField)
      .Function("OpenBloom", &PostEffectHelper::OpenBloom)
      .Function("EnablePostEffect", &PostEffectHelper::EnablePostEffect)
      .Function("ApplySetting", &PostEffectHelper::ApplySetting);
  // Reading this property runs Get_Material, so a script's first read may create the material.
  lua.Class<PostEffectBase>("PostEffectBase").ReadOnly("_Material", &PostEffectBase::Get_Material);
  lua.Class<QVWaveEffect>("QVWaveEffect").Variable("waveStrength", &QVWaveEffect::waveStrength);
}

}  // namespace tavrine
