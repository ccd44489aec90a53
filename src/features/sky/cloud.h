#pragma once

#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/component.h"

namespace tavrine {

/// A turning layer of clouds over the sky, for every camera. It draws nothing without a dome, a shader and a texture.
class Cloud : public Behaviour {
  TAVRINE_OBJECT(Cloud, Behaviour)

 public:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override { DestroyImmediate(std::exchange(material_, nullptr)); }

  /// Its mesh filter supplies the mesh.
  Ref<SceneObject> skyDome;
  Ref<Shader> cloudShader;
  Ref<Texture2D> cloudTexture;
  int cloudTextureTiling = 1;
  float alphaSaturation = 1.5f, rotateSpeed = 0.5f;
  Color skyColor = kWhite;
  /// Tints the edges that face the light, which shines along the forward of `lightTransform`.
  bool enableLightColor = false;
  Color lightColor{0.8f, 1, 1};
  float lightStep = 0.002f, lightStrength = 0.4f;
  Ref<Transform> lightTransform;
  /// Kept for content: the clouds are drawn on layer 0.
  int drawLayer = 0;

 private:
  void RefreshMaterial();

  Ref<Mesh> mesh_;
  Ref<Material> material_;
};

}  // namespace tavrine
