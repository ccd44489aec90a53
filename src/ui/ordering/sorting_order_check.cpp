/*
 * Reads the sorting order, layer and render queue of its object at start, then writes the order
 * and queue back each frame while `needSet` is on. A plain renderer goes before a canvas, and the
 * material of a graphic on the same object gets the queue as well. Disabling puts back the queue
 * recorded at start.
 */
#include "ui/ordering/sorting_order_check.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {

TAVRINE_DEFINE(SortingOrderCheck, "Tavrine.SortingOrderCheck") {
  type.Field("InstanceID", &SortingOrderCheck::InstanceID)
      .Field("renderQueue", &SortingOrderCheck::renderQueue)
      .Field("orginalQueue", &SortingOrderCheck::orginalQueue)
      .Field("order", &SortingOrderCheck::order)
      .Field("layer", &SortingOrderCheck::layer)
      .Field("layerName", &SortingOrderCheck::layerName)
      .Field("needSet", &SortingOrderCheck::needSet);
}

Ref<Material> SortingOrderCheck::GraphicMaterial() const {
  const Ref<Graphic> graphic = GetComponent<Graphic>();
  return graphic ? graphic->GetMaterial() : nullptr;
}

void SortingOrderCheck::OnStart() {
  // A canvas is a renderer too, so the plain renderer is one that is no canvas.
  canvas = GetComponent<Canvas>();
  // If the object has several plain renderers, the last one found is used.
  for (const Ref<Renderer>& renderer : GetComponents<Renderer>()) {
    if (!renderer.As<Canvas>()) thisRenderer = renderer;
  }
  if (thisRenderer) {
    order = thisRenderer->sortingOrder;
    layer = thisRenderer->sortingLayer;
    if (const Ref<Material> material = thisRenderer->GetSharedMaterial()) {
      renderQueue = orginalQueue = material->GetRenderQueue();
    }
  } else {
    if (canvas) {
      order = canvas->sortingOrder;
      layer = canvas->sortingLayer;
    }
    // The graphic supplies the queue only when there is no plain renderer; otherwise the
    // renderer's shared material has set it.
    if (const Ref<Material> material = GraphicMaterial()) renderQueue = orginalQueue = material->GetRenderQueue();
  }
  InstanceID = GetSceneObject()->GetInstanceId();
}

void SortingOrderCheck::OnFrame() {
  if (!needSet) return;
  if (thisRenderer) {
    thisRenderer->sortingOrder = order;
    if (const Ref<Material> material = thisRenderer->GetMaterial()) material->SetRenderQueue(renderQueue);
  } else if (canvas) {
    canvas->sortingOrder = order;
  }
  // Stands outside the branches above, so a graphic gets the queue whether the object has a
  // renderer, a canvas or neither.
  if (const Ref<Material> material = GraphicMaterial()) material->SetRenderQueue(renderQueue);
}

// Works without `needSet`: the order written is then the one read at start, unless the field was
// changed since.
void SortingOrderCheck::OnDisable() {
  if (thisRenderer) {
    thisRenderer->sortingOrder = order;
    if (const Ref<Material> material = thisRenderer->GetMaterial()) material->SetRenderQueue(orginalQueue);
  }
  if (const Ref<Material> material = GraphicMaterial()) material->SetRenderQueue(orginalQueue);
}

}  // namespace tavrine
