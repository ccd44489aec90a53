#pragma once

#include "engine/scene/type_info.h"
#include "render/render_enums.h"

namespace tavrine {

class PipelineContext;

struct PipelinePostProcessingSetting {
  enum class PostProcessingFlag {
    None = 0,
    Bloom = 1,
    DepthOfField = 2,
    ColorLut = 4,
    Distortion = 8,
    AmbientOcclusion = 16,
    RadiaBlur = 32,
    MotionBlur = 64,
  };

  /// The bloom of the UI.
  struct BloomFeatureSetting {
    /// -1 stands for the usual layers.
    int cullingMask = -1;
    RtDimensionSize prefilterSize = RtDimensionSize::Percent50;
    int pyramidSize = 2;
    float intensity = 1, clamp = 3, threshold = 1.2f, scatter = 0.95f;

    static void Declare(Declaration<BloomFeatureSetting>& type);
  };

  /// The effects allowed for UI cameras, and for all others.
  PostProcessingFlag uiPostProcessing = PostProcessingFlag::None, scenePostProcessing = PostProcessingFlag::None;
  RtDimensionSize bloomPrefilterSize = RtDimensionSize::Full;
  ColorRtForamt bloomPyramidFormat = ColorRtForamt::RGB111110Float;
  int bloomPyramidSize = 8;
  BloomFeatureSetting bloomFeatureSetting;
  /// How often a second these effects are refreshed.
  int sceneDistortFrameRate = 30, radialLightFrameRate = 30, bloomFrameRate = 30;

  /// Whether any effect, or any of `flags`, is allowed for the context's kind of camera.
  bool IsOpenPostProcessing(const PipelineContext& context) const;
  bool IsOpenPostComponent(const PipelineContext& context, PostProcessingFlag flags) const;

  static void Declare(Declaration<PipelinePostProcessingSetting>& type);
};

template <>
inline constexpr bool kIsFlags<PipelinePostProcessingSetting::PostProcessingFlag> = true;

}  // namespace tavrine
