/*
 * Combines the groups from an object upwards into one effect, worked out anew at each call rather
 * than stored. A change to an enabled group is announced to the behaviours on and below its
 * object, which then ask again.
 */
#include "engine/canvas/canvas_group.h"

#include "engine/canvas/canvas_behaviour.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(CanvasGroup, "Engine.CanvasGroup") {
  type.Field("alpha", &CanvasGroup::alpha_)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_)
      .Operation("SetAlpha", &CanvasGroup::SetAlpha)
      .Operation("SetInteractable", &CanvasGroup::SetInteractable);
}

CanvasGroup::Effect CanvasGroup::GetEffectOn(const Component& component) {
  Effect effect;
  component.Search<CanvasGroup>(Scope::Ancestors, true, [&](const CanvasGroup& group) {
    // False goes on to the next group above, so a disabled one has no influence.
    if (!group.IsEnabled() || group.IsDying()) return false;
    // Alphas multiply, so 0.5 within 0.5 gives 0.25, while a single false is enough to lock.
    effect.alpha *= group.alpha_;
    effect.interactable &= group.interactable_;
    effect.blocksRaycasts &= group.blocksRaycasts_;
    return group.ignoreParentGroups_;
  });
  return effect;
}

void CanvasGroup::Announce() { CanvasBehaviour::NotifyTree(*owner_, &CanvasBehaviour::OnCanvasGroupChanged); }

}  // namespace tavrine
