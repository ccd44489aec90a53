#pragma once

#include "engine/gfx/components/light.h"
#include "render/feature.h"
#include "render/settings/features_settings.h"
#include "render/utility/lasting_results.h"

namespace tavrine {

class RadialLightSetting;

/// Divides the camera's size.
enum class DownSample {
  Down_0 = 1,
  Down_2 = 2,
  Down_4 = 4,
  Down_5 = 5,
  Down_6 = 6,
  Down_7 = 7,
  Down_8 = 8,
  Down_16 = 16,
  Down_32 = 32,
  Down_64 = 64,
};
template <>
inline constexpr int kEnumLimit<DownSample> = 64;

class SrpRadialLightSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SrpRadialLightSetting, SrpFeaturesComponent)
};

/// Draws what can be seen of the sun, and smears that away from it into "_RadialLightTex".
class RadialLightRenderPass {
 public:
  explicit RadialLightRenderPass(const RadialLightSetting& setting) : setting_(setting) {}

  void Execute(PipelineContext& context);
  void ReleaseRT() { postRT_.Release(); }

 private:
  void DrawPreWeather(CommandBuffer& commands, const PipelineContext& context, Vector2Int size);
  void DrawSunRadial(CommandBuffer& commands, Vector2Int size);

  const RadialLightSetting& setting_;
  /// It advances only with the frames that refresh.
  float time_ = 0;
  HeldTexture postRT_{"_RadialLightTex"};
};

/// Sun shafts for the main camera, while the sun is in or near its view. The uber pass adds them to the picture.
class RadialLightSetting : public Behaviour, public IFeature, public IFeatureTrigger {
  TAVRINE_OBJECT(RadialLightSetting, Behaviour)

 public:
  /// Also places the sun for the context's camera.
  bool IsOpen(const PipelineContext& context);

  bool OnCheckTrigger(PipelineContext& context) override;
  void Execute(PassEvent event, PipelineContext& context) override;
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override {
    return AttributeFlag::DepthMap | AttributeFlag::SingleInPassEvent;
  }

  /// Leaves "_DayNightSunColor" to the day-night cycle, in place of `sunColor`.
  bool enableDayNight = false;
  Ref<Light> sun;
  Color sunColor = kWhite;
  float sunScale = 0.1f;
  Color sunRadialColor;
  float sunColorIntensity = 1, mainLightIntensity = 0;
  DownSample sunLightDownSample = DownSample::Down_2, radialDownSample = DownSample::Down_8;
  /// The sun is a disc of radius `sunRange`, that far from the world's origin.
  float sunDirDistance = 1000000, sunRange = 500000;
  float sunScattered = 3.49f, sunShaftBlurRadius = 5;
  int radialCount = 2;
  Vector4 fogFlowSpeed{0, -0.2f, 1, 0};
  Ref<Texture> fogTex;
  float cloudHeight = 1000;
  Vector4 cloudSphereCenter{0, -7000, 0, 10000};
  /// Pass 1 blurs, and pass 2 draws the sun.
  Ref<Material> blitMaterial;
  /// Stored only.
  PassEvent passEvent = PassEvent::AfterRenderingTransparents;
  /// The seconds that count toward the first refresh.
  float enablePassTime = 0.1f;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RadialLightRenderPass;

  void Close();

  std::optional<RadialLightRenderPass> renderPass_;
  Vector3 sunWorldPos_, viewportPos_;
  RefreshTimer timer_;
};

}  // namespace tavrine
