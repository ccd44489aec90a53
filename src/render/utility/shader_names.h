/*
 * Holds the shader keywords, pass names, pass tags and compute properties as constants, so that
 * C++ code spells each string in one place. The spelling is the contract: a changed string no
 * longer matches the shaders that use it.
 */
#pragma once

#include "engine/gfx/shading/names.h"

// The names that the pipeline and the content's shaders agree on.
namespace tavrine {

struct ShaderKeywordStrings {
  static inline const Keyword MainLightShadows = "_MAIN_LIGHT_SHADOWS";
  static inline const Keyword MainLightShadowCascades = "_MAIN_LIGHT_SHADOWS_CASCADE";
  static inline const Keyword MainLightShadowScreen = "_MAIN_LIGHT_SHADOWS_SCREEN";
  static inline const Keyword SoftShadows = "_SHADOWS_SOFT";
  static inline const Keyword AdditionalLightsPixel = "_ADDITIONAL_LIGHTS";
  static inline const Keyword MixedLightingSubtractive = "_MIXED_LIGHTING_SUBTRACTIVE";
  static inline const Keyword LinearToSRGBConversion = "_LINEAR_TO_SRGB_CONVERSION";
  static inline const Keyword OffAlphaTest = "_OFF_ALPHA_TEST";
};

struct ShaderPassName {
  // Plain character constants, for code that needs the text of a pass name rather than a PassTag.
  // The `_Low` names have no tag below.
  static constexpr const char *Forward = "Forward", *Forward_Mid = "Forward_Mid", *Forward_Low = "Forward_Low";
  static constexpr const char *DepthOnly = "DepthOnly", *DepthOnly_Mid = "DepthOnly_Mid",
                              *DepthOnly_Low = "DepthOnly_Low";
};

struct ShaderTagIds {
  static inline const PassTag SRPDefaultUnlit = "SRPDefaultUnlit", BaseOnly = "BaseOnly";
  // Made from the constexpr names, which are set before any dynamic initialization, so a tag
  // cannot be built from an unset pointer.
  static inline const PassTag DepthOnly = ShaderPassName::DepthOnly, DepthOnly_Mid = ShaderPassName::DepthOnly_Mid;
  static inline const PassTag Forward = ShaderPassName::Forward, Forward_Mid = ShaderPassName::Forward_Mid;
};

struct ComputeParamNames {
  static inline const PropertyId DestTex = "_DestTex", SourceTex = "_SourceTex";
};

}  // namespace tavrine
