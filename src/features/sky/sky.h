#pragma once

#include <optional>

#include "engine/animation/gradient.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/component.h"

namespace tavrine {

/// A vertical gradient with a sun, a moon and stars, which is the engine's sky while this is enabled.
class Sky : public Behaviour {
  TAVRINE_OBJECT(Sky, Behaviour)

 public:
  /// The height of a baked gradient.
  enum class EnumTextureSize { _32x1 = 32, _64x1 = 64, _128x1 = 128, _256x1 = 256, _512x1 = 512, _1024x1 = 1024 };

  void SetGradient(const Gradient& gradient);
  /// Begins a cross-fade, which the caller moves from 0 to 1. Stopping it keeps the new gradient.
  void StartBlending(const std::optional<Gradient>& gradient);
  void UpdateBlending(float factor);
  void StopBlending();

  void OnFrame() override;
  void OnDisable() override;
  void OnFieldsRead() override { tex0_.isDirty = true; }

  Ref<Shader> skyboxShader;
  /// From the bottom to the top. Change it through SetGradient.
  Gradient skyGradient{{{0, {0.94f, 0.97f, 0.83f}}, {1, {0.35f, 0.45f, 0.62f}}}, {{0, 1}, {1, 1}}};
  EnumTextureSize textureSize = EnumTextureSize::_32x1;
  /// Black switches the sun off, and an alpha of 0 the moon or the stars.
  Color sunColor{0.51f, 0.32f, 0.03f};
  float sunOffset = 0;
  Ref<Texture2D> moonTex;
  float moonRotX = 45, moonRotY = 0, moonSize = 0.8f, moonAlpha = 0;
  Ref<CubeTexture> spaceTex;
  float spaceRotX = 0, spaceRotY = 0, spaceRotZ = 0, spaceAlpha = 0;
  float stretch = 16, exposure = 1;

 protected:
  void OnDestroy() override;

 private:
  struct BakedGradient {
    /// Fills the texture again when it is dirty or has another height.
    Ref<Texture2D> Bake(const Gradient& gradient, int height);

    Ref<Texture2D> texture;
    bool isDirty = true;
  };

  bool CheckBlending() const;
  void RefreshMaterial();
  /// Sets a pair of keywords, and gives `isOn` back.
  bool SwitchLayer(Keyword on, Keyword off, bool isOn);

  bool isBlending_ = false;
  float blendFactor_ = 0;
  Gradient blendGradient_;
  Ref<Material> material_;
  BakedGradient tex0_, tex1_;
};

}  // namespace tavrine
