// Fog and light shafts at a reduced size. Pass 0 works them out, premultiplied, with the fog's share in alpha; pass 1
// lays them over an image with the blending that the feature sets.
@shader "Tavrine/Weather/VolumeFog"
@property _SrcBlendMode float 1
@property _DstBlendMode float 10
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"

@pass "Scatter"
@fragment
uniform sampler2D _CameraDepthTexture;
uniform vec4 _SkyFxFogColor;
uniform vec4 _SkyFxDirLightColor[16], _SkyFxDirLightViewportPosition[16], _SkyFxDirLightPower[16];
uniform float _SkyFxFogStartDepth, _SkyFxFogEndDepth, _SkyFxFogLinearFogFactor, _SkyFxFogFactorMax;
uniform float _SkyFxFogFactorMultiplier, _SkyFxFogDensityScatter, _SkyFxFogDirectionalLightScatterIntensity;

bool IsSky(vec2 place) {
  return LinearEyeDepth(texture(_CameraDepthTexture, place).r) > engine_ProjectionParams.y * 0.98;
}

void main() {
  float depth = LinearEyeDepth(texture(_CameraDepthTexture, uv).r);
  float distance01 = clamp((depth - _SkyFxFogStartDepth) / max(_SkyFxFogEndDepth - _SkyFxFogStartDepth, 1e-3), 0.0, 1.0);
  float fog = min(distance01 * _SkyFxFogLinearFogFactor * 10.0 * _SkyFxFogFactorMultiplier, _SkyFxFogFactorMax);
  // Shafts: how much open sky lies on the way from this pixel to the sun on the screen.
  vec4 sun = _SkyFxDirLightViewportPosition[0];
  float shaft = 0.0;
  if (sun.z > 0.0 && sun.w > 0.0) {
    const int kSamples = 16;
    vec2 stride = (sun.xy - uv) / float(kSamples);
    for (int i = 1; i <= kSamples; ++i) shaft += IsSky(uv + stride * float(i)) ? 1.0 : 0.0;
    float near = 1.0 - clamp(1.6 * length((sun.xy - uv) * vec2(engine_ScreenParams.x / engine_ScreenParams.y, 1.0)),
                             0.0, 1.0);
    // Near things stand in front of most of the lit air.
    shaft *= near * near * (0.15 + 0.85 * distance01) / float(kSamples);
  }
  vec3 light = _SkyFxDirLightColor[0].rgb * sun.w * 0.25;
  vec3 shafts = light * shaft * _SkyFxFogDirectionalLightScatterIntensity * _SkyFxFogDensityScatter *
                _SkyFxDirLightPower[0].y;
  fragColor = vec4(_SkyFxFogColor.rgb * fog + shafts, fog);
}

@pass "Lay over"
@blend [_SrcBlendMode] [_DstBlendMode]
@fragment
void main() { fragColor = texture(_MainTex, uv); }
