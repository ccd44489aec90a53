/*
 * Collects attachment events in three lists and passes each list to its script function in
 * OnFrame, while projectile and click effects go straight through. The lists live as long as the
 * dispatcher and are refilled after each hand-over.
 */
#include "actors/effects/event_dispatcher.h"

#include "actors/effects/effect_control.h"
#include "actors/render/scene_object_attach.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(EventDispatcher, "EventDispatcher") {}

// Stores the id instead of a reference, so the batch does not need the object when OnFrame comes.
void EventDispatcher::OnSceneObjAttachDestroyed(const SceneObjectAttach& attach) {
  destroyedSceneObjAttach->push_back(attach.GetInstanceId());
}

void EventDispatcher::OnProjectileSingleEffect(const Ref<EffectControl>& hitEffect, bool hitEffectWithRotation,
                                               int layer, const Vector3& position, const Quaternion& rotation,
                                               const Vector3& sourceScale) {
  // The script function takes its arguments in another order than this method: position and
  // rotation come before the flag, and the layer is last.
  ProjectileSingleEffectFunc(hitEffect, position, rotation, hitEffectWithRotation, sourceScale, layer);
}

void EventDispatcher::OnUIMouseClickEffect(const Ref<SceneObject>& effectInstance,
                                           const std::vector<Ref<SceneObject>>& effects, const Ref<Canvas>& canvas,
                                           const Ref<Transform>& mouseClickTransform) {
  UIMouseClickEffectFunc(effectInstance, effects, canvas, mouseClickTransform);
}

template <class List, class Func>
void EventDispatcher::HandOver(const std::shared_ptr<List>& list, const Func& func) {
  if (list->empty() || !func) return;
  func(list);
  // Clearing keeps the vector's capacity for later frames. Scripts share this very list, so they
  // must copy whatever they want to keep.
  list->clear();
}

void EventDispatcher::OnFrame() {
  HandOver(disabledSceneObjAttach, DisableSceneObjAttachFunc);
  HandOver(enabledSceneObjAttach, EnableSceneObjAttachFunc);
  HandOver(destroyedSceneObjAttach, DestroySceneObjAttachFunc);
}

}  // namespace tavrine
