#include "engine/animation/skeleton_data.h"

#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(SkeletonData, "Engine.SkeletonData") {
  type.Field("skeleton", &SkeletonData::skeleton).Field("atlases", &SkeletonData::atlases);
}

void SkeletonData::Atlas::Declare(Declaration<Atlas>& type) {
  type.Field("file", &Atlas::file).Field("materials", &Atlas::materials);
}

}  // namespace tavrine
