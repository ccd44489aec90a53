// The fragment stage of the standard surface's colour passes.
#include "lighting.glsl"

uniform float _Metallic, _Smoothness;
uniform vec4 _EmissionColor;
#ifdef _EMISSION
uniform sampler2D _EmissionMap;
#endif

#ifdef ROLE_EFFECTS
#include "material_effects.glsl"
uniform vec4 _VectorParams1;
#endif

#ifdef _SCREEN_SPACE_OCCLUSION
uniform sampler2D _ScreenSpaceOcclusionTexture;
uniform vec4 _ScreenSpaceOcclusionColor;
#endif

vec3 Occlude(vec3 color) {
#ifdef _SCREEN_SPACE_OCCLUSION
  vec4 clip = engine_ViewProjection * vec4(worldPosition, 1.0);
  float open = texture(_ScreenSpaceOcclusionTexture, clip.xy / clip.w * 0.5 + 0.5).r;
  color *= mix(_ScreenSpaceOcclusionColor.rgb, vec3(1.0), open);
#endif
  return color;
}

// Set by the scene's rain: how wet what faces the sky is, and how strongly the drops ripple it.
uniform float _RainWaterDensity, _RippleIntensity;

void main() {
  vec4 base = BaseColor();
  vec3 normal = normalize(worldNormal);
  float wet = clamp(_RainWaterDensity, 0.0, 1.0) * smoothstep(0.2, 0.8, normal.y);
  // Slow, wide rings: finer ones would shimmer between pixels.
  float ripple = sin(length(fract(worldPosition.xz * 0.25) - 0.5) * 24.0 - engine_Time.y * 3.0);
  base.rgb *= 1.0 - wet * 0.35;
  float smoothness = mix(_Smoothness, 0.7 + 0.006 * _RippleIntensity * ripple, wet);
  Surface surface = Surface(worldPosition, normal, base.rgb, _Metallic, smoothness, uv.zw);
  vec3 glow = _EmissionColor.rgb;
#ifdef _EMISSION
  glow *= texture(_EmissionMap, uv.xy).rgb;
#endif
  vec4 color = vec4(Occlude(Shade(surface)) + glow, base.a);
#ifdef ROLE_EFFECTS
  color = ApplyMaterialEffects(color, int(_VectorParams1.y));
#endif
  fragColor = FinishColor(color.rgb, color.a);
}
