#pragma once

#include "engine/canvas/rect_transform.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/component.h"

namespace tavrine {

/// The tutorial spotlight: a darkening material with a capsule-shaped hole whose radius shrinks from `radius` to just
/// around the target rectangle, following it. It drives the material of the UI image on its object or, on a camera,
/// is drawn over the camera's image.
class GuideMask : public Behaviour, public ImageEffect {
  TAVRINE_OBJECT(GuideMask, Behaviour)
 public:
  /// The one that woke last.
  static inline Ref<GuideMask> Instance;
  static inline float radius = 2;

  /// Starts the spotlight now, or once the material is found.
  void DoChangeEffect();
  /// The spotlight's frame routine; another may run beside it.
  Routine ChangeEffect();
  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override;

  Ref<Material> ma;
  float ChangeSpeed = 1;
  float Acceleration = 0;
  float waitTime = 0.8f;
  Ref<RectTransform> uiRect;
  Ref<Camera> cam;
  Ref<RectTransform> rootRect;
  bool isPlay = false;

  float GetCount() const { return count; }

 protected:
  void OnWake() override { Instance = this; }
  void OnStart() override;

 private:
  /// In the root's UV: the radius at which the hole just clears the target's corners.
  static float RadiusAround(Vector2 root, Vector2 ui);
  /// Centres the hole on the target: its two end circles sit on the target's longer axis, half the shorter side in
  /// from each end.
  void PlaceHole(Vector2 root, Vector2 ui);

  float count = 0;
};

}  // namespace tavrine
