#pragma once

#include "engine/canvas/rect_transform.h"

namespace tavrine {

/// A behaviour that hears of changes to its rectangle and to the canvases around it, once it has woken, enabled or not.
class CanvasBehaviour : public Behaviour {
  TAVRINE_OBJECT(CanvasBehaviour, Behaviour)
 public:
  using Notice = void (CanvasBehaviour::*)();

  static void Notify(SceneObject& object, Notice notice);
  /// The object, then its descendants.
  static void NotifyTree(SceneObject& object, Notice notice);

  /// None on an object with a plain transform.
  Ref<RectTransform> GetRectTransform() const { return GetTransform().As<RectTransform>(); }

  /// Its size or pivot.
  virtual void OnRectChanged() {}
  /// A canvas on or above its object came, went, or changed its sorting override, mode, camera or scale.
  virtual void OnCanvasHierarchyChanged() {}
  /// A canvas group on or above its object changed.
  virtual void OnCanvasGroupChanged() {}

 protected:
  CanvasBehaviour() = default;
};

}  // namespace tavrine
