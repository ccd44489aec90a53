#pragma once

#include "engine/base/log.h"
#include "engine/scene/transform.h"
#include "ui/toolkit/events/event_handlers.h"

namespace tavrine {

/// Delivers UI events, each named by its handler method: `Execute(object, event, &IDropHandler::OnDrop)`. Only active
/// and enabled components take part, and an exception ends only the handler it leaves.
class ExecuteEvents {
 public:
  /// When set, told the clicked object before every click handler.
  static inline Callback<void(Ref<SceneObject>)> trackClickAction;

  /// Runs every handler on `target` itself; false when it has none.
  template <class Handler, class Data>
  static bool Execute(const Ref<SceneObject>& target, std::type_identity_t<Data>& event,
                      void (Handler::*method)(Data&)) {
    if (!CanHandle<Handler>(target)) return false;
    for (const Ref<Behaviour>& behaviour : target->GetComponents<Behaviour>()) {
      Handler* handler = AsHandler<Handler>(behaviour.Get());
      if (!handler) continue;
      if constexpr (std::is_same_v<Handler, IPointerClickHandler>)
        Guarded([&] { trackClickAction(event.pointerClick); });
      Guarded([&] { (handler->*method)(event); });
    }
    return true;
  }

  /// Runs the handlers of the object that FindHandler names, and returns that object.
  template <class Handler, class Data>
  static Ref<SceneObject> ExecuteHierarchy(const Ref<SceneObject>& start, std::type_identity_t<Data>& event,
                                           void (Handler::*method)(Data&)) {
    const Ref<SceneObject> target = FindHandler<Handler>(start);
    Execute(target, event, method);
    return target;
  }

  /// `start` or its nearest ancestor with a handler.
  template <class Handler>
  static Ref<SceneObject> FindHandler(const Ref<SceneObject>& start) {
    for (Ref<Transform> at = start ? start->GetTransform() : nullptr; at; at = at->GetParent()) {
      if (CanHandle<Handler>(at->GetSceneObject())) return at->GetSceneObject();
    }
    return nullptr;
  }

 private:
  template <class Handler>
  static Handler* AsHandler(Component* component) {
    const Behaviour* behaviour = Cast<Behaviour>(component);
    return behaviour && behaviour->IsActiveAndEnabled() ? dynamic_cast<Handler*>(component) : nullptr;
  }
  template <class Handler>
  static bool CanHandle(const Ref<SceneObject>& target) {
    return target && std::ranges::any_of(target->GetComponentList(), &AsHandler<Handler>);
  }
};

}  // namespace tavrine
