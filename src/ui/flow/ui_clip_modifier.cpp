#include "ui/flow/ui_clip_modifier.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(UIClipModifier, "UIClipModifier") {}

Ref<Material> UIClipModifier::GetModifiedMaterial(Ref<Material> base) {
  if (!base) return base;
  const Ref<Material> clipped = Material::Copy(*base);
  clipped->EnableKeyword(Keyword("ENABLE_UI_CLIP"));
  // Destroyed at the frame's end rather than now: whoever asked for the previous copy may still hold it this frame.
  if (copy_) Destroy(copy_);
  return copy_ = clipped;
}

void UIClipModifier::OnDestroy() {
  if (copy_) Destroy(std::exchange(copy_, nullptr));
  // The drawable would otherwise go on drawing with the copy just destroyed.
  if (const auto graphic = GetComponent<Graphic>(); graphic && !graphic->IsDying()) graphic->SetMaterialDirty();
}

}  // namespace tavrine
