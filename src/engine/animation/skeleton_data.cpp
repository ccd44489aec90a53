/*
 * Builds a skeleton model from the asset's files when it is first asked for and keeps it for later
 * calls. Only the first atlas is used, for the model and for the texture alike.
 */
#include "engine/animation/skeleton_data.h"

#include "engine/animation/skeleton/skeleton_model.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(SkeletonData, "Engine.SkeletonData") {
  type.Field("skeleton", &SkeletonData::skeleton).Field("atlases", &SkeletonData::atlases);
}

std::shared_ptr<const SkeletonModel> SkeletonData::GetModel() {
  if (model_) return model_;
  if (!skeleton) throw DataError("{0}: it has no skeleton file", GetName());
  if (atlases.empty() || !atlases.front().file) throw DataError("{0}: it has no atlas file", GetName());
  // If parsing throws, `model_` stays unset and the next call tries again.
  AtField(GetName(), [&] { model_ = SkeletonModel::Parse(skeleton->GetText(), atlases.front().file->GetText()); });
  return model_;
}

Ref<Texture> SkeletonData::GetTexture() const {
  // A missing material gives no texture, whereas GetModel throws for missing files.
  if (atlases.empty() || atlases.front().materials.empty() || !atlases.front().materials.front()) return nullptr;
  return atlases.front().materials.front()->GetMainTexture();
}

void SkeletonData::Atlas::Declare(Declaration<Atlas>& type) {
  type.Field("file", &Atlas::file).Field("materials", &Atlas::materials);
}

}  // namespace tavrine
