/*
 * Gives each post effect component a type name and lists its fields, each as a string paired with
 * a pointer to the member. The blocks hold no rendering logic and do not refer to one another;
 * Self stands for the component that a block describes. A parameter added to a component needs an
 * entry here to be part of its description.
 */
#include "render/post/post_components.h"

#include "engine/gfx/components/post_parameter_codec.h"

namespace tavrine {

TAVRINE_DEFINE(Bloom, "SrpEngine.Bloom") {
  // The calls are chained, so they run in the order written and each entry adds to the same
  // description. The image size and level count that BloomPyramid::Settings also wants are not
  // among these fields and have to come from elsewhere.
  type.Field("threshold", &Self::threshold)
      .Field("intensity", &Self::intensity)
      .Field("scatter", &Self::scatter)
      .Field("clamp", &Self::clamp)
      .Field("tint", &Self::tint)
      .Field("dirtTexture", &Self::dirtTexture)
      .Field("dirtIntensity", &Self::dirtIntensity);
}

TAVRINE_DEFINE(Distortion, "SrpEngine.Distortion") {
  type.Field("mode", &Self::mode)
      .Field("waveStrength", &Self::waveStrength)
      .Field("totalFactor", &Self::totalFactor)
      .Field("waveWith", &Self::waveWith);
}

TAVRINE_DEFINE(MotionBlur, "SrpEngine.MotionBlur") {
  type.Field("blurSpread", &Self::blurSpread).Field("waveStrength", &Self::waveStrength);
}

TAVRINE_DEFINE(AmbientOcclusion, "SrpEngine.AmbientOcclusion") {
  // The strings match the members letter for letter, quaility included. The compiler checks only
  // the pointer: a renamed member fails to build until it is changed here, while a changed string
  // goes unnoticed.
  type.Field("openSSAO", &Self::openSSAO)
      .Field("mode", &Self::mode)
      .Field("radius", &Self::radius)
      .Field("quaility", &Self::quaility)
      .Field("intensity", &Self::intensity)
      .Field("color", &Self::color);
}

TAVRINE_DEFINE(ColorAdjustments, "SrpEngine.ColorAdjustments") {
  type.Field("postExposure", &Self::postExposure)
      .Field("colorFilter", &Self::colorFilter)
      .Field("hueShift", &Self::hueShift)
      .Field("saturation", &Self::saturation)
      .Field("contrast", &Self::contrast);
}

TAVRINE_DEFINE(ColorLookup, "SrpEngine.ColorLookup") {
  type.Field("texture", &Self::texture).Field("contribution", &Self::contribution);
}

TAVRINE_DEFINE(DepthOfField, "SrpEngine.DepthOfField") {
  type.Field("mode", &Self::mode)
      .Field("gaussianStart", &Self::gaussianStart)
      .Field("gaussianEnd", &Self::gaussianEnd)
      .Field("gaussianMaxRadius", &Self::gaussianMaxRadius)
      .Field("focusDistance", &Self::focusDistance)
      .Field("aperture", &Self::aperture)
      .Field("focalLength", &Self::focalLength)
      .Field("blurFactor", &Self::blurFactor)
      .Field("kernelSize", &Self::kernelSize);
}

TAVRINE_DEFINE(Tonemapping, "SrpEngine.Tonemapping") {
  type.Field("mode", &Self::mode)
      .Field("factorA", &Self::factorA)
      .Field("factorB", &Self::factorB)
      .Field("factorC", &Self::factorC)
      .Field("factorD", &Self::factorD)
      .Field("factorE", &Self::factorE)
      .Field("factorF", &Self::factorF)
      .Field("whiteLevel", &Self::whiteLevel)
      .Field("whiteClip", &Self::whiteClip);
}

TAVRINE_DEFINE(WhiteBalance, "SrpEngine.WhiteBalance") {
  // Bloom lists a tint as well. The two do not clash, since each pointer belongs to its own
  // block's class.
  type.Field("temperature", &Self::temperature).Field("tint", &Self::tint);
}

}  // namespace tavrine
