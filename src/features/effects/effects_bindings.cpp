/*
 * Gives Lua scripts four SRPEffect methods under their C++ names: leaving and resuming
 * optimisation for UI use, overriding the quality level and hiding the particle systems.
 */
#include "features/effects/effects_bindings.h"

#include "engine/lua/lua_state.h"
#include "features/effects/srp_effect.h"

namespace tavrine {

void BindEffectOptimiser(LuaState& lua) {
  lua.Class<SRPEffect>("SRPEffect")
      .Function("DisableOptimizeInUI", &SRPEffect::DisableOptimizeInUI)
      .Function("ResumeOptimizeInUI", &SRPEffect::ResumeOptimizeInUI)
      .Function("SetOverrideQualityLevel", &SRPEffect::SetOverrideQualityLevel)
      .Function("SetHideParticleSystem", &SRPEffect::SetHideParticleSystem);
}

}  // namespace tavrine
