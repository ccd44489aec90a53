#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/post_volume.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

class Bloom;
class BloomFeature;
class DepthOfField;
class Distortion;
class MotionBlur;

/// A handle on one effect of a camera's own post-processing volume.
class IPostEffect {
 public:
  explicit IPostEffect(Ref<Camera> camera) : camera(std::move(camera)) {}
  virtual ~IPostEffect() = default;
  virtual void UpdatePostEffect() = 0;

  Ref<Camera> camera;
};

/// A wave that ramps its strength from a start to an end value over a set time, then switches itself off.
class PostEffectDistortion final : public IPostEffect {
 public:
  using IPostEffect::IPostEffect;
  /// None while the camera or its volume's component is missing.
  Ref<tavrine::Distortion> GetDistortion() const;
  void StartDistortion(float start, float end, float time);
  void UpdatePostEffect() override;

  float startStrength = 0, endStrength = 0, totalTime = 0, timer = 0;
  bool isActive = false;
};

class PostEffectDepthOfField final : public IPostEffect {
 public:
  using IPostEffect::IPostEffect;
  Ref<tavrine::DepthOfField> GetDepthOfField() const;
  void Actice(bool active, float start, float end, float radius);
  void UpdatePostEffect() override {}
};

class PostEffectBloom final : public IPostEffect {
 public:
  using IPostEffect::IPostEffect;
  Ref<tavrine::Bloom> GetBloom() const;
  void Actice(bool active);
  void UpdatePostEffect() override {}
};

class PostEffectColorLut final : public IPostEffect {
 public:
  using IPostEffect::IPostEffect;
  void ApplySetting() {}
  void UpdatePostEffect() override {}
};

/// Switches for scripts on a camera that carries a post-processing volume: a timed wave, depth of field, bloom and
/// the whole volume.
class PostEffectHelper : public Behaviour {
  TAVRINE_OBJECT(PostEffectHelper, Behaviour)

 public:
  void StartDistortion(float startStrength, float endStrength, float time);
  void OpenDepthOfField(bool active, float start, float end, float radius);
  /// Either the volume's bloom or the pipeline's separate bloom component on this object.
  void OpenBloom(bool active, bool useBloomFeatute);
  /// Throws, changing nothing, when the camera has no volume.
  void EnablePostEffect(bool enable);
  void ApplySetting() {}

  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;

  Ref<PostVolume> volume;
  std::vector<std::shared_ptr<IPostEffect>> postEffects;
  Ref<Camera> mCamera;
  std::shared_ptr<PostEffectDistortion> distortion;
  std::shared_ptr<PostEffectDepthOfField> depthOfField;
  std::shared_ptr<PostEffectBloom> bloom;
  Ref<BloomFeature> bloomFeature;
  std::shared_ptr<PostEffectColorLut> postEffectColorLut;
};

/// Holds the motion blur of its camera's volume at two values of its own.
class MotionBlurHelper : public Behaviour {
  TAVRINE_OBJECT(MotionBlurHelper, Behaviour)

 public:
  void OnFrame() override;

  Ref<MotionBlur> motionBlur;
  Ref<Camera> volumeCamera;
  float blurSpread = 0, waveStrength = 0;
};

/// Carries values for a radial blur, which nothing reads.
class RadiaBlurHelper : public Behaviour {
  TAVRINE_OBJECT(RadiaBlurHelper, Behaviour)

 public:
  void OnStart() override { camera_ = GetComponent<Camera>(); }

  float blurFactor = 0;
  Vector2 blurCenter{0};

 private:
  Ref<Camera> camera_;
};

/// An image effect that copies its camera's finished image through a material made from `shader`.
class PostEffectBase : public Behaviour, public ImageEffect {
  TAVRINE_OBJECT(PostEffectBase, Behaviour)

 public:
  /// Made on first use; none while the shader is missing or not supported here.
  Ref<Material> Get_Material();
  static Ref<Material> GenerateMaterial(const Ref<Shader>& shader);
  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override;

  Ref<Shader> shader;

 protected:
  /// Sets the material's values just before the copy.
  virtual void PrepareMaterial(Material&) {}
  void OnDestroy() override { DestroyImmediate(_material); }

  Ref<Material> _material;
};

/// A fog over the camera's image. It has its camera draw a depth texture.
class HightFogEffect : public PostEffectBase {
  TAVRINE_OBJECT(HightFogEffect, PostEffectBase)

 public:
  /// Takes a new material of the present shader, with the present values and these.
  void SetHightFog(float fogDensity, const Color& fogColor, float fogStart, float fogEnd, float texScale,
                   const Vector3& flowDir, float noiseIntensity, float noiseRate);

  void OnWake() override { m_Camera = GetComponent<Camera>(); }
  void OnEnable() override;

  Ref<Camera> m_Camera;
};

/// Ripples the camera's image.
class QVWaveEffect : public PostEffectBase {
  TAVRINE_OBJECT(QVWaveEffect, PostEffectBase)

 public:
  float waveStrength = 0, totalFactor = 20, waveWith = 0.25f;

 protected:
  void PrepareMaterial(Material& material) override;
};

/// Tells the grass shaders where its object stands, every frame.
class QVGrassPos : public Behaviour {
  TAVRINE_OBJECT(QVGrassPos, Behaviour)

 public:
  void OnFrame() override;

  std::array<Vector4, 10> obstaclePositions{};
};

}  // namespace tavrine
