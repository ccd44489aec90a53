#pragma once

#include "engine/scene/component.h"

namespace tavrine {

class Texture;

/// Maps between the world and the minimap's picture, as the top-down orthographic camera on its object sees it. That
/// camera never draws. Picture positions run from -0.5 to 0.5, the first scaled by height over width.
class MinimapCamera : public Behaviour {
  TAVRINE_OBJECT(MinimapCamera, Behaviour)
 public:
  Vector2 TransformWorldToUV(const Vector3& position) const;
  /// At height 0.
  Vector3 TransformUVToWorld(const Vector2& uv) const;
  void OnFieldsRead() override;
  void OnWake() override;

  static inline Ref<MinimapCamera> Instance;
  Ref<Texture> mapTexture;
  int mapTextureWidth = 512, mapTextureHeight = 512;
  /// The map's yaw; 0 takes the object's.
  float snapEulerAnglesY = 0;

 private:
  Vector3 center_;
  float extent_ = 1, cameraOrthRadio_ = 1;
};

}  // namespace tavrine
