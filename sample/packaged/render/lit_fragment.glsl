// The fragment stage of the standard surface's colour passes.
#include "lighting.glsl"

uniform float _Metallic, _Smoothness;
uniform vec4 _EmissionColor;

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
  Surface surface = Surface(worldPosition, normalize(worldNormal), base.rgb, _Metallic, _Smoothness, uv.zw);
  vec4 color = vec4(Occlude(Shade(surface)) + _EmissionColor.rgb, base.a);
#ifdef ROLE_EFFECTS
  color = ApplyMaterialEffects(color, int(_VectorParams1.y));
#endif
  fragColor = FinishColor(color.rgb, color.a);
}
