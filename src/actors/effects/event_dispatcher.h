#pragma once

#include <memory>
#include <vector>

#include "engine/base/callback.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class Canvas;
class EffectControl;
class SceneObjectAttach;

/// Hands actor events to the scripts: attachments' changes in batches once a frame, disables before enables, and a
/// projectile's hit effect or a tap effect at once. Each kind goes to one script function; one not set drops the
/// immediate events and keeps the batched ones for later. The dispatcher that woke last is the current one.
class EventDispatcher : public Behaviour {
  TAVRINE_OBJECT(EventDispatcher, Behaviour)

 public:
  using Attaches = std::vector<Ref<SceneObjectAttach>>;
  using Ids = std::vector<int>;
  /// The scripts get the lists themselves, which are emptied when they return.
  using AttachesFunc = Callback<void(std::shared_ptr<Attaches>)>;
  using IdsFunc = Callback<void(std::shared_ptr<Ids>)>;
  using ProjectileFunc = Callback<void(Ref<EffectControl> hitEffect, Vector3 position, Quaternion rotation,
                                       bool hitEffectWithRotation, Vector3 sourceScale, int layer)>;
  using ClickFunc = Callback<void(Ref<SceneObject> effectInstance, std::vector<Ref<SceneObject>> effects,
                                  Ref<Canvas> canvas, Ref<Transform> mouseClickTransform)>;

  static inline Ref<EventDispatcher> Instance;

  void OnSceneObjAttachEnable(const Ref<SceneObjectAttach>& attach) { enabledSceneObjAttach->push_back(attach); }
  void OnSceneObjAttachDisable(const Ref<SceneObjectAttach>& attach) { disabledSceneObjAttach->push_back(attach); }
  void OnSceneObjAttachDestroyed(const SceneObjectAttach& attach);
  void OnProjectileSingleEffect(const Ref<EffectControl>& hitEffect, bool hitEffectWithRotation, int layer,
                                const Vector3& position, const Quaternion& rotation, const Vector3& sourceScale);
  void OnUIMouseClickEffect(const Ref<SceneObject>& effectInstance, const std::vector<Ref<SceneObject>>& effects,
                            const Ref<Canvas>& canvas, const Ref<Transform>& mouseClickTransform);

  void OnWake() override { Instance = this; }
  void OnFrame() override;

  std::shared_ptr<Attaches> enabledSceneObjAttach = MakeList<Attaches>();
  std::shared_ptr<Attaches> disabledSceneObjAttach = MakeList<Attaches>();
  std::shared_ptr<Ids> destroyedSceneObjAttach = MakeList<Ids>();
  AttachesFunc EnableSceneObjAttachFunc, DisableSceneObjAttachFunc;
  IdsFunc DestroySceneObjAttachFunc;
  ProjectileFunc ProjectileSingleEffectFunc;
  ClickFunc UIMouseClickEffectFunc;

 protected:
  void OnDestroy() override { Instance = nullptr; }

 private:
  static constexpr size_t kListRoom = 256;

  template <class List>
  static std::shared_ptr<List> MakeList() {
    auto list = std::make_shared<List>();
    list->reserve(kListRoom);
    return list;
  }
  template <class List, class Func>
  static void HandOver(const std::shared_ptr<List>& list, const Func& func);
};

}  // namespace tavrine
