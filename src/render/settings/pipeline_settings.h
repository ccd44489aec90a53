#pragma once

#include <string>

#include "engine/assets/asset.h"
#include "engine/gfx/drawing/draw_settings.h"
#include "render/render_enums.h"
#include "render/settings/min_max_float.h"

namespace tavrine {

/// The highest level of detail that shaders may use.
enum class ShaderQuality { Low = 100, Mid = 200, Default = 300 };
template <>
inline constexpr int kEnumLimit<ShaderQuality> = 300;

struct PipelineQualitySetting {
  /// Mip levels dropped from every texture.
  enum class MasterTextureLimit { FullRes, HalfRes, QuarterRes };

  SRPQualityLevel qualityLevel = SRPQualityLevel::Perfect;
  bool isHDR = false;
  ColorRtForamt hdrColorFormat = ColorRtForamt::DefaultHDR;
  ColorRtForamt colorFormat = ColorRtForamt::Default;
  ShaderQuality shaderQuality = ShaderQuality::Default;
  MasterTextureLimit masterTextureLimit = MasterTextureLimit::FullRes;
  RtDimensionSize mainCameraResolution = RtDimensionSize::Full;
  RtDimensionSize mainCameraTransparentResolution = RtDimensionSize::Full;
  RtDimensionSize uiCameraResolution = RtDimensionSize::Full;
  DepthBit mainCameraDepthBit = DepthBit::DepthStencil32;
  DepthBit copyDepthBit = DepthBit::DepthStencil32;
  DepthBit uiCameraDepthBit = DepthBit::DepthStencil32;

  static void Declare(Declaration<PipelineQualitySetting>& type);
};

enum class ShadowCascadesOption { NoCascades, TwoCascades, FourCascades };
enum class ShadowmapResolution { Resolution2048, Resolution1024 };

/// The shadows of the main light.
struct PipelineShadowSetting {
  bool isSupportShadow = false;
  /// The light must ask for soft shadows too.
  bool isSupportSoftShadow = false;
  /// Renderers with one of these bits cast.
  RenderingLayerMask renderingLayerMask = RenderingLayerMask::ShadowCaster;
  /// In texels of the shadow map.
  float shadowDepthBias = 1, shadowNormalBias = 1;
  float shadowDistance = 70;
  ShadowmapResolution shadowmapResolution = ShadowmapResolution::Resolution2048;
  ShadowCascadesOption shadowCascades = ShadowCascadesOption::FourCascades;
  /// Where the cascades end, in percent of the shadow distance.
  float csSplit1 = 3.35f, csSplit2 = 10, csSplit3 = 23.35f;
  /// Darkens the finished opaque image once, in place of sampling in every object's shader.
  bool useScreenShadow = false;
  Ref<Shader> screenShadowShader;
  float screenShadowIntensity = 0.5f;
  /// Divides the camera's size for the depth copy.
  int copyShadowMapDownScale = 2;

  /// Puts the splits in order for the cascade count.
  void Update();
  int GetCascadesCount() const;
  int GetShadowmapResoulution() const;

  static void Declare(Declaration<PipelineShadowSetting>& type);
};

/// Carried for the analysis tools.
struct PipelineAnalyzeSetting {
  struct LuaMemorySetting {
    int runCount = 100;
    MinMaxFloat precisionRange{1000, 100000};
    MinMaxFloat memoryRange{8, 512};

    static void Declare(Declaration<LuaMemorySetting>& type);
  };

  int profillingLevel = 0;
  LuaMemorySetting luaMemorySetting;

  static void Declare(Declaration<PipelineAnalyzeSetting>& type);
};

class PipelineOptimizeSetting : public SettingsAsset {
  TAVRINE_OBJECT(PipelineOptimizeSetting, SettingsAsset)

 public:
  struct PreZSetting {
    /// Draws opaque depth first, so that each pixel is shaded once.
    bool usePreZ = false;
    bool onlyAlphaTest = true;

    static void Declare(Declaration<PreZSetting>& type);
  };

  /// Replaces the two common sort orders.
  struct SortSettting {
    bool useSortOptimize = false;
    SortFlags opaqueSortingCriteria = SortFlags::Queue | SortFlags::Material;
    SortFlags transparentSortingCriteria = SortFlags::CommonTransparent;

    static void Declare(Declaration<SortSettting>& type);
  };

  std::string desc =
      "该优化文件配置得当将带来不少的性能提升，其他不影响品质效果，但却可能是各种奇奇怪怪的渲染Bug之源，使用该文件优化"
      "的人应该相当理解其优化原理和可能导致的渲染问题。因此出现渲染问题可以尝试关掉优化";
  /// Lets render targets skip loads and stores that nobody needs.
  bool useRenderBuffAction = false;
  /// Draws renderers marked DefaultMidLod with their cheaper shader passes.
  bool useForwardMidLod = false;
  PreZSetting preZSetting;
  SortSettting sortSettting;
};

}  // namespace tavrine
