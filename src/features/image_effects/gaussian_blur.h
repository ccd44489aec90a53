#pragma once

#include "engine/gfx/components/camera.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

/// Blurs its camera's finished image at a reduced size.
class GaussianBlur : public Behaviour, public ImageEffect {
  TAVRINE_OBJECT(GaussianBlur, Behaviour)

 public:
  /// Made on first use; none, and no blur, while "Game/PostEffect/GaussianBlur" is missing or not supported.
  Ref<Material> GetMaterial();
  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override;

  /// Only keeps the shader loaded: it is found by its name.
  Ref<Shader> shader;
  /// In pixels of the reduced image.
  float blurRadius = 1;
  /// How often the size is halved.
  int downSample = 1;
  /// Pairs of a vertical and a horizontal pass.
  int iteration = 1;

 protected:
  void OnDestroy() override { DestroyImmediate(material_); }

 private:
  Ref<Material> material_;
};

}  // namespace tavrine
