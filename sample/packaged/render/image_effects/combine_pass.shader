// Adds bloom, then applies the curves, the saturation and the vignette.
@shader "Game/PostEffect/CombinePass"
@property _MainTex texture white
@keywords _BLOOM_ADD _BLOOM_SCREEN _COLOR_CURVE _SATURATION _VIGNETTE_INTENSITY

@pass "CombinePass"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
uniform sampler2D _BloomTex, _CurveTex;
uniform float _BloomIntensity, _Saturation, _VignetteIntensity;

float ApplyCurve(float value, float row) { return texture(_CurveTex, vec2(value + 0.5 / 256.0, (row + 0.5) / 4.0)).r; }

void main() {
  vec4 image = texture(_MainTex, uv);
  vec3 color = image.rgb;
#ifdef _BLOOM_ADD
  color += texture(_BloomTex, uv).rgb * _BloomIntensity;
#endif
#ifdef _BLOOM_SCREEN
  color += texture(_BloomTex, uv).rgb * _BloomIntensity * max(1.0 - color, 0.0);
#endif
#ifdef _COLOR_CURVE
  color = vec3(ApplyCurve(color.r, 0.0), ApplyCurve(color.g, 1.0), ApplyCurve(color.b, 2.0));
#endif
#ifdef _SATURATION
  color = mix(vec3(dot(color, vec3(0.299, 0.587, 0.114))), color, _Saturation);
#endif
#ifdef _VIGNETTE_INTENSITY
  vec2 fromMiddle = uv * 2.0 - 1.0;
  color *= max(1.0 - dot(fromMiddle, fromMiddle) * _VignetteIntensity, 0.0);
#endif
  fragColor = vec4(color, image.a);
}
