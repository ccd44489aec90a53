/*
 * Registers the stub components with the type system and gives the few that act their bodies; the
 * version toggle works through a global shader keyword, so toggles share one state and the last to
 * run decides.
 */
#include "diagnostics/tools/editor_stubs.h"

#include "core/scheduling/scheduler.h"
#include "engine/gfx/shading/property_block.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(VersionTestToggle, "Tavrine.VersionTestToggle") { type.Field("isVersionTest", &Self::isVersionTest); }
TAVRINE_DEFINE(DrawColorBoxColider, "Tavrine.DrawColorBoxColider") {
  type.Field("_layer", &Self::_layer).Field("Color", &Self::color);
}
TAVRINE_DEFINE(LuaFileWatcher, "Tavrine.LuaFileWatcher") {}
TAVRINE_DEFINE(ParticleAnimationTexMaker, "Tavrine.ParticleAnimationTexMaker") {}
TAVRINE_DEFINE(TestCase, "Tavrine.TestCase") {}

void RuntimeAssetHelper::WriteHandle::Stop() {
  if (co) Scheduler::StopShcRoutine(*co);
}

void VersionTestToggle::OnEnable() { ShaderGlobals::SetKeyword(Keyword(kKeyword), isVersionTest); }

// Clears the keyword whatever `isVersionTest` says, since a global keyword would otherwise outlast
// the component.
void VersionTestToggle::OnDisable() { ShaderGlobals::SetKeyword(Keyword(kKeyword), false); }

void DrawColorBoxColider::OnWake() { Destroy(this); }

}  // namespace tavrine
