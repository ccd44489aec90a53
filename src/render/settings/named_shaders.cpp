/*
 * Declares the list of shaders and loads its packaged copy, logging an error if the load gives
 * nothing.
 */
#include "render/settings/named_shaders.h"

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/gfx/shading/shader.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(NamedShaders, "SrpEngine.NamedShaders") { type.Field("shaders", &Self::shaders); }

void NamedShaders::Load() {
  // The result is tested and then dropped, so no reference is kept here.
  if (!Resources::Load<NamedShaders>(kAssetName)) {
    Log::Error(Format("[NamedShaders] the packaged {0} is missing: shaders found by name will not draw", kAssetName));
  }
}

}  // namespace tavrine
