#include "engine/canvas/canvas_behaviour.h"

#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(CanvasBehaviour, "Engine.CanvasBehaviour") {}

// A notice may add or destroy components and children, so both lists are read anew at each step.

void CanvasBehaviour::Notify(SceneObject& object, Notice notice) {
  for (size_t i = 1; i < object.GetComponentList().size() && !object.IsDying(); ++i) {
    auto* behaviour = Cast<CanvasBehaviour>(object.GetComponentList()[i]);
    if (behaviour && behaviour->IsAwake()) Guarded([&] { (behaviour->*notice)(); });
  }
}

void CanvasBehaviour::NotifyTree(SceneObject& object, Notice notice) {
  Notify(object, notice);
  for (size_t i = 0; !object.IsDying() && i < object.GetTransform()->GetChildren().size(); ++i) {
    NotifyTree(*object.GetTransform()->GetChildren()[i]->GetSceneObject(), notice);
  }
}

}  // namespace tavrine
