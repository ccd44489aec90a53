// The fragment stage of the standard surface's colour passes. A shader that defines WATER_LEVEL has a _WaterLevel
// property, which keeps the rain off what lies under standing water.
#include "lighting.glsl"
#include "rain.glsl"

uniform float _Metallic, _Smoothness;
uniform vec4 _EmissionColor;
#ifdef WATER_LEVEL
uniform float _WaterLevel;
#endif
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

void main() {
  vec4 base = BaseColor();
  vec3 normal = normalize(worldNormal);
  // In the rain, what faces the sky is wet and rings where drops fall; water runs down the rest.
  float rain = clamp(_RainWaterDensity, 0.0, 1.0), facingUp = smoothstep(0.2, 0.8, normal.y);
#ifdef WATER_LEVEL
  // Drops fall on the water's surface, which rings them, and not on what lies under it.
  rain *= step(_WaterLevel, worldPosition.y);
#endif
  float wet = rain * facingUp;
  // Drops ring only where water would stand.
  float standing = wet * smoothstep(0.85, 0.97, normal.y);
  vec3 ripple = RainRipples(worldPosition.xz) * min(_RippleIntensity * 0.2, 1.0) * standing;
  vec2 running = RunningWater(worldPosition, normal) * rain * (1.0 - facingUp) * _RainRuningBump;
  vec3 across = normalize(vec3(-normal.z, 0.0, normal.x) + vec3(1e-4, 0.0, 0.0));
  normal = normalize(normal + vec3(ripple.x, 0.0, ripple.y) * 0.3 + across * running.x * 0.3);
  base.rgb *= (1.0 - wet * 0.35 - running.y * 0.25) * (1.0 + ripple.z * 0.2);
  float smoothness = mix(_Smoothness, 0.75, max(wet, running.y));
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
