#pragma once

#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {

/// Gives the drawable on its object a copy of its material with "ENABLE_UI_CLIP" on. Every request makes a new copy.
/// The modifier owns its copies: each request destroys the one before, and the last goes with the modifier.
class UIClipModifier : public Component, public IMaterialModifier {
  TAVRINE_OBJECT(UIClipModifier, Component)
 public:
  Ref<Material> GetModifiedMaterial(Ref<Material> base) override;

 protected:
  void OnDestroy() override;

 private:
  Ref<Material> copy_;
};

}  // namespace tavrine
