#pragma once

#include "engine/scene/component.h"

namespace tavrine {

class ShadowProjector;

/// Points the shadow projector below a UI model at a target and gives it the light below it and the scene's light.
/// The projector and the light are content; without a projector it does nothing, and without a light the projector
/// keeps its own override direction.
class UI3DShadow : public Behaviour {
  TAVRINE_OBJECT(UI3DShadow, Behaviour)
 public:
  void SetTarget(const Ref<Transform>& target);

  Ref<ShadowProjector> shadowProjector;

 protected:
  void OnWake() override;
};

}  // namespace tavrine
