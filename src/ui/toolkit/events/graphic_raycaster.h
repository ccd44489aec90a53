#pragma once

#include "engine/scene/component.h"
#include "ui/toolkit/events/event_data.h"

namespace tavrine {

/// Lets pointers hit the drawables of the canvas on its object. A nested canvas needs one of its own.
class GraphicRaycaster : public Behaviour {
  TAVRINE_OBJECT(GraphicRaycaster, Behaviour)
 public:
  /// Adds the hits of every enabled raycaster, and sorts so that what is drawn last comes first.
  static void RaycastAll(const Vector2& position, std::vector<RaycastResult>& results);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Raycast(const Vector2& position, std::vector<RaycastResult>& results) const;

  ListHandle entry_;
};

}  // namespace tavrine
