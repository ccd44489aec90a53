/*
 * Passes one Lua state to the binders of the single features, one after another; a binder added to
 * the list needs its include here as well as its call.
 */
#include "features/features_bindings.h"

#include "features/camera_effects/camera_effects_bindings.h"
#include "features/effects/effects_bindings.h"
#include "features/particles/particles_bindings.h"
#include "features/quality/quality_bindings.h"
#include "features/scene/scene_bindings.h"
#include "features/scene_switches/scene_switches_bindings.h"
#include "features/sky/sky_bindings.h"

namespace tavrine {

void BindFeatures(LuaState& lua) {
  BindEffectOptimiser(lua);
  BindQuality(lua);
  BindSky(lua);
  BindSceneData(lua);
  BindParticles(lua);
  BindCameraEffects(lua);
  BindSceneSwitches(lua);
}

}  // namespace tavrine
