#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scenes.h"

namespace tavrine {

/// The base of a component that exists once, on a persistent object of its own named after its class.
///
///     class Overlay : public SceneSingleton<Overlay> { TAVRINE_OBJECT(Overlay, Behaviour) ... };
template <class T>
class SceneSingleton : public Behaviour {
 public:
  static Ref<T> Instance() {
    CheckInstance();
    return instance_;
  }
  static bool InstanceExisted() { return static_cast<bool>(instance_); }
  static void CheckInstance() {
    if (instance_) return;
    const Ref<SceneObject> object = SceneObject::Create(T::StaticType().GetShortName());
    Scenes::KeepAcrossLoads(object);
    instance_ = object->AddComponent<T>();
  }

  void OnQuit() override {
    if (instance_) DestroyImmediate(instance_->GetSceneObject());
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace tavrine
