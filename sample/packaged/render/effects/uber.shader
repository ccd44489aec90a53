// Applies the post effects to a camera's image in one draw.
@shader "Tavrine/Post/Uber"

@pass "Uber"
@keywords _BLOOM _DISTORTION_WAVE _RADIAL_LIGHT _SCENE_DISTORT
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
#include "gamma.glsl"

uniform sampler2D _Bloom_Texture, _LensDirt_Texture, _SceneDistortionTex, _RadialLightTex;
uniform vec4 _Bloom_Params, _LensDirt_Params, _Distortion_Params, _RadialLightColor;
uniform float _LensDirt_Intensity, _SceneDistortionWidth, _RadialLightIntensity;

// The parameters are the height of the ripples in hundredths of the screen, how close they follow each other, and the
// distance from the centre at which they are half as high.
vec2 Ripple() {
  const float kSpeed = 12.0;
  vec2 fromCentre = (uv - 0.5) * vec2(engine_ProjectionParams.w, 1.0);
  float away = max(length(fromCentre), 1e-4);
  float height = 0.01 * _Distortion_Params.x * _Distortion_Params.z / max(_Distortion_Params.z + away, 1e-4);
  return fromCentre / away * height * sin(away * _Distortion_Params.y - engine_Time.x * kSpeed);
}

// Like hot air, where the mask is set.
vec2 Shimmer() {
  vec2 sway = sin(uv.yx * 50.0 + engine_Time.x * vec2(7.0, 5.0));
  return sway * texture(_SceneDistortionTex, uv).r * _SceneDistortionWidth * 0.1;
}

void main() {
  vec2 place = uv;
#ifdef _DISTORTION_WAVE
  place += Ripple();
#endif
#ifdef _SCENE_DISTORT
  place += Shimmer();
#endif
  fragColor = texture(_MainTex, place);
#ifdef _BLOOM
  vec3 glow = texture(_Bloom_Texture, place).rgb * _Bloom_Params.x * _Bloom_Params.yzw;
  vec3 dirt = texture(_LensDirt_Texture, uv * _LensDirt_Params.xy + _LensDirt_Params.zw).rgb * _LensDirt_Intensity;
  fragColor.rgb = ToGamma(ToLinear(fragColor.rgb) + glow * (1.0 + dirt));
#endif
#ifdef _RADIAL_LIGHT
  fragColor.rgb += texture(_RadialLightTex, place).r * _RadialLightColor.rgb * _RadialLightIntensity;
#endif
}
