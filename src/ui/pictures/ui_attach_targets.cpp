/*
 * Lets the attach components set materials and sprites on UI drawables through function pointers
 * in AttachUITargets, which Connect fills and Disconnect empties.
 */
#include "ui/pictures/ui_attach_targets.h"

#include "assets/attach/attach_ui_targets.h"
#include "engine/base/log.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {
namespace {

// False tells the caller that the object has no Image; the material itself plays no part in the
// answer.
bool SetImageMaterial(Component& on, const Ref<Material>& material) {
  const Ref<Image> image = on.GetComponent<Image>();
  if (image) image->SetMaterial(material);
  return bool(image);
}

bool ShowImageSprite(Component& on, const Ref<Sprite>& sprite) {
  const Ref<Image> image = on.GetComponent<Image>();
  if (!image) return false;
  // A null sprite hides the image but still gives true, since an Image was found.
  image->SetIsForceRenderingOff(!sprite);
  image->SetSprite(sprite);
  return true;
}

void SetGraphicMaterial(const Ref<Behaviour>& target, const Ref<Material>& material) {
  // Any Graphic will do here, not just an Image; for another behaviour the call only logs an
  // error.
  if (const auto graphic = target.As<Graphic>()) return graphic->SetMaterial(material);
  Log::Error(Format("[MaterialAttach] {0} is no drawable and takes no material", target->GetName()));
}

}  // namespace

void UIAttachTargets::Connect() {
  AttachUITargets::setImageMaterial = &SetImageMaterial;
  AttachUITargets::showImageSprite = &ShowImageSprite;
  AttachUITargets::setGraphicMaterial = &SetGraphicMaterial;
}

void UIAttachTargets::Disconnect() {
  AttachUITargets::setImageMaterial = nullptr;
  AttachUITargets::showImageSprite = nullptr;
  AttachUITargets::setGraphicMaterial = nullptr;
}

}  // namespace tavrine
