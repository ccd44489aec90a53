#pragma once

#include <unordered_map>

#include "engine/gfx/components/camera.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

/// An image effect made from a shader of the content.
class QVShaderPostEffectBase : public Behaviour, public ImageEffect {
  TAVRINE_OBJECT(QVShaderPostEffectBase, Behaviour)

 public:
  /// Made on first use; none while the shader is missing or not supported here.
  Ref<Material> Get_Material();

  Ref<Shader> shader;

 protected:
  void OnDestroy() override { DestroyImmediate(_material); }

  Ref<Material> _material;
};

/// Shows its camera's picture through the content's grey material, except the objects on `tempCameraLayers`, which an
/// overlay camera one step later in the order draws untouched on top.
class QVPPGrey : public QVShaderPostEffectBase {
  TAVRINE_OBJECT(QVPPGrey, QVShaderPostEffectBase)

 public:
  void OnWake() override { curCamera = GetComponent<Camera>(); }
  void OnDisable() override;
  /// Without a material the picture passes untouched, and the layers stay with the camera.
  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override;

  Ref<Camera> tempCamera;
  std::unordered_map<Ref<Camera>, Ref<Camera>> hashCameras;
  LayerMask tempCameraLayers;
  Ref<Camera> curCamera;

 private:
  /// The overlay of `camera`, made once, where it stands now.
  void FindOverlay(const Ref<Camera>& camera);
};

}  // namespace tavrine
