#pragma once

#include "engine/gfx/components/light.h"
#include "engine/gfx/drawing/render_pipeline.h"
#include "engine/gfx/resources/light_probes.h"

namespace tavrine {

struct Lightmap {
  Ref<Texture2D> color, shadowMask;
  static void Declare(Declaration<Lightmap>& type);
};

/// The environment that cameras draw in.
struct RenderSettings {
  enum class FogMode { Linear = 1, Exponential, ExponentialSquared };
  /// Where the ambient light comes from: a flat colour, or the sky and ground colours for the other modes.
  enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

  /// The one in force. Writes show in the next camera drawn.
  static RenderSettings& Current();
  static void Declare(Declaration<RenderSettings>& type);

  /// The ambient colours as a probe.
  SphericalHarmonics GetAmbientProbe() const;

  Ref<Light> sun;
  /// Drawn on a cube around the camera.
  Ref<Material> skybox;
  AmbientMode ambientMode = AmbientMode::Trilight;
  float ambientIntensity = 1;
  /// The light from above and from below, and from the sides, which is kept for content.
  Color ambientSky{0.2f, 0.2f, 0.2f}, ambientGround{0.2f, 0.2f, 0.2f}, ambientEquator{0.2f, 0.2f, 0.2f};
  /// The light from everywhere in the flat mode.
  Color ambientLight{0.2f, 0.2f, 0.2f};
  /// Reflected where there is no probe.
  Ref<Texture> reflection;
  float reflectionIntensity = 1;
  Color subtractiveShadowColor{0.42f, 0.48f, 0.63f};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.5f, 0.5f, 0.5f};
  float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
  std::vector<Lightmap> lightmaps;
  Ref<LightProbes> lightProbes;
};

/// How a scene carries its environment: enabling it makes `settings` current, and disabling the last one that did so
/// restores the defaults.
class SceneEnvironment : public Behaviour {
  TAVRINE_OBJECT(SceneEnvironment, Behaviour)

 public:
  RenderSettings settings;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// How many bones move a vertex.
enum class SkinWeights { Auto = 0, OneBone = 1, TwoBones = 2, FourBones = 4 };

struct QualitySettings {
  enum class Anisotropy { Disable, Enable, ForceEnable };

  /// When set, it is used in place of Graphics::GetPipelineAsset.
  static Ref<RenderPipelineAsset> GetPipelineAsset();
  static void SetPipelineAsset(Ref<RenderPipelineAsset> asset);
  /// Restores the values that bear on drawing.
  static void Reset();

  static inline Anisotropy anisotropicFiltering = Anisotropy::Enable;
  static inline SkinWeights skinWeights = SkinWeights::FourBones;
  static inline int vSyncCount = 1;
  static inline float lodBias = 1;
  /// Levels of a LodGroup before this one are never shown.
  static inline int maximumLodLevel = 0;
  /// How many of the largest mip levels are not sampled.
  static inline int droppedMipLevels = 0;

  // Kept for content and scripts; this renderer has no use for them.
  static inline int antiAliasing = 0, particleRaycastBudget = 256, maxQueuedFrames = 2;
  static inline int asyncUploadBufferSize = 4, asyncUploadTimeSlice = 2;
  static inline bool billboardsFaceCameraPosition = false;
};

}  // namespace tavrine
