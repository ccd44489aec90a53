/*
 * Takes the shadow projector found below the object and gives it the forward direction of a light
 * found there, then hands later targets on to it. SetTarget does nothing while no projector is
 * held, so it belongs after waking.
 */
#include "ui/ordering/ui_3d_shadow.h"

#include "engine/gfx/components/light.h"
#include "engine/scene/declaration.h"
#include "world/shadows/shadow_projector.h"

namespace tavrine {

TAVRINE_DEFINE(UI3DShadow, "Tavrine.UI3DShadow") { type.Field("shadowProjector", &UI3DShadow::shadowProjector); }

void UI3DShadow::OnWake() {
  shadowProjector = GetSceneObject()->GetComponentInChildren<ShadowProjector>();
  if (!shadowProjector) return;
  if (const Ref<Light> light = GetSceneObject()->GetComponentInChildren<Light>(true)) {
    shadowProjector->SetLightForward(light->GetTransform()->GetForward());
  }
  shadowProjector->UpdateForward();
  shadowProjector->SetIsReplaceShadow(true);
}

void UI3DShadow::SetTarget(const Ref<Transform>& target) {
  if (shadowProjector) shadowProjector->SetTarget(target);
}

}  // namespace tavrine
