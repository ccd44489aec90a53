#pragma once

#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {

/// Gives the drawable on its object a copy of its material with "ENABLE_UI_CLIP" on. Every request makes a new copy.
class UIClipModifier : public Component, public IMaterialModifier {
  TAVRINE_OBJECT(UIClipModifier, Component)
 public:
  Ref<Material> GetModifiedMaterial(Ref<Material> base) override;
};

}  // namespace tavrine
