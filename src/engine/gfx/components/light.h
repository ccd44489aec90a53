#pragma once

#include "engine/gfx/shading/material.h"
#include "engine/math/geometry.h"
#include "engine/scene/transform.h"

namespace tavrine {

/// Shines along its object's forward axis. What it does to a surface is up to the pipeline and the shaders.
class Light : public Behaviour {
  TAVRINE_OBJECT(Light, Behaviour)

 public:
  enum class Kind { Spot, Directional, Point };
  enum class Shadows { None, Hard, Soft };
  /// A `Baked` light is in the lightmaps only and is never among the visible lights.
  enum class Baking { Realtime, Mixed, MixedSubtractive, Baked };

  /// The enabled ones, in the order they were enabled.
  static std::span<const Ref<Light>> GetAll();

  Kind kind = Kind::Point;
  Color color = kWhite;
  float intensity = 1, range = 10, spotAngle = 30;
  Shadows shadows = Shadows::None;
  float shadowStrength = 1, shadowNearPlane = 0.2f;
  Baking baking = Baking::Realtime;
  /// The layers that it lights and takes shadows from.
  LayerMask cullingMask = -1;
  uint32_t renderingLayerMask = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Gives the renderers whose centre lies in its box a cube texture to reflect. The smallest box wins.
class ReflectionProbe : public Behaviour {
  TAVRINE_OBJECT(ReflectionProbe, Behaviour)

 public:
  enum class Event { Added, Removed };

  /// Told of each probe that is enabled (Added) or disabled (Removed), when it happens.
  static inline Callback<void(ReflectionProbe* probe, Event event)> changed;

  /// Null when the point is in no probe that has a texture.
  static ReflectionProbe* FindAt(const Vector3& point);

  Ref<Texture> customBakedTexture;
  /// Aligned with the world's axes, around the object's position.
  Vector3 size{10, 10, 10};
  float intensity = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Describes a picture cast onto the scene. It is data only: a render feature does the drawing.
class Projector : public Behaviour {
  TAVRINE_OBJECT(Projector, Behaviour)

 public:
  bool orthographic = false;
  float orthographicSize = 10, aspectRatio = 1, fieldOfView = 60, nearClip = 0.1f, farClip = 100;
  LayerMask ignoreLayers;
  Ref<Material> material;
};

}  // namespace tavrine
