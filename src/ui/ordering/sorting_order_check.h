#pragma once

#include "engine/canvas/canvas.h"
#include "ui/toolkit/base/ui_behaviour.h"

namespace tavrine {

/// Pins the sorting order of the renderer or canvas on its object, and the render queue of its material, to the values
/// set on the template. It reads the current ones when it starts; while `needSet` it writes them every frame.
class SortingOrderCheck : public UIBehaviour {
  TAVRINE_OBJECT(SortingOrderCheck, UIBehaviour)
 public:
  int InstanceID = 0;
  int renderQueue = -1;
  int orginalQueue = -1;
  int order = -1;
  int layer = -1;
  /// Sorting layers have ids only, so this stays as the template sets it.
  std::string layerName;
  bool needSet = false;

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  Ref<Material> GraphicMaterial() const;

  Ref<Renderer> thisRenderer;
  Ref<Canvas> canvas;
};

}  // namespace tavrine
