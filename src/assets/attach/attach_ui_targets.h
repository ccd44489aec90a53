#pragma once

#include "engine/scene/ref.h"

namespace tavrine {

class Behaviour;
class Component;
class Material;
class Sprite;

/// What the attach components reach in the UI. The UI's images and drawables live in a later folder, whose row
/// connects these; until then the components reach only the engine's renderers.
struct AttachUITargets {
  /// Whether the component's object has a UI image, which then takes the material.
  static inline bool (*setImageMaterial)(Component& on, const Ref<Material>& material) = nullptr;
  /// Whether the component's object has a UI image, which then shows the sprite, or nothing while there is none.
  static inline bool (*showImageSprite)(Component& on, const Ref<Sprite>& sprite) = nullptr;
  /// Gives a drawable its shared material.
  static inline void (*setGraphicMaterial)(const Ref<Behaviour>& graphic, const Ref<Material>& material) = nullptr;
};

}  // namespace tavrine
