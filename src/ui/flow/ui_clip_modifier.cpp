#include "ui/flow/ui_clip_modifier.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(UIClipModifier, "UIClipModifier") {}

Ref<Material> UIClipModifier::GetModifiedMaterial(Ref<Material> base) {
  if (!base) return base;
  const Ref<Material> clipped = Material::Copy(*base);
  clipped->EnableKeyword(Keyword("ENABLE_UI_CLIP"));
  return clipped;
}

}  // namespace tavrine
