// What the passes of a scene shader share, for both stages: the vertex stage, the base colour and the fog.
// Keywords: _ALPHATEST_ON, ENABLE_HEIGHT_FOG, and _OFF_ALPHA_TEST in passes that may follow a depth pre-pass.

varying vec3 worldPosition;
varying vec3 worldNormal;
varying vec4 vertexColor;
// The main texture's in xy, the lightmap's in zw.
varying vec4 uv;

#ifdef VERTEX
// A pass that tests depth for equality must arrive at the very depth of the pre-pass.
invariant gl_Position;
uniform vec4 _MainTex_ST, engine_LightmapST;
uniform vec4 _ShadowBias, _LightDirection;
#if defined(INSTANCED) && defined(LIGHTMAP_ON)
// An instanced draw gives each copy its own lightmap scale and offset, from the first copy of the run on.
layout(std140) uniform InstancingPerDraw { vec4 instanceLightmapST[256]; };
#define LIGHTMAP_ST instanceLightmapST[gl_InstanceID]
#else
#define LIGHTMAP_ST engine_LightmapST
#endif

void SurfaceVertex() {
  worldPosition = ObjectToWorld(in_Position);
  worldNormal = ObjectToWorldNormal(in_Normal);
  vertexColor = in_Color;
  uv = vec4(in_Uv0.xy * _MainTex_ST.xy + _MainTex_ST.zw, in_Uv1.xy * LIGHTMAP_ST.xy + LIGHTMAP_ST.zw);
  gl_Position = engine_ViewProjection * vec4(worldPosition, 1.0);
}

// Moves the caster that the vertex stage has placed away from the light, and into itself where the light grazes it,
// so that it does not shade itself. Across the texels that the filter reads, the depth of a face changes with the
// tangent of its angle to the light; a step into the face by the sine of that angle moves its depth by the tangent, so
// faces at every angle stay clear.
void BiasShadowCaster() {
  float facing = clamp(dot(worldNormal, _LightDirection.xyz), 0.0, 1.0);
  float grazing = sqrt(1.0 - facing * facing);
  vec3 position = worldPosition + _LightDirection.xyz * _ShadowBias.x + worldNormal * grazing * _ShadowBias.y;
  gl_Position = engine_ViewProjection * vec4(position, 1.0);
  // What lies before the near plane still casts.
  gl_Position.z = max(gl_Position.z, -gl_Position.w);
}

void ShadowCasterVertex() {
  SurfaceVertex();
  BiasShadowCaster();
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _MainTex_MipBias, _Cutoff;

// Discards the fragment if the material is alpha-tested and it fails.
vec4 BaseColor() {
  vec4 color = texture(_MainTex, uv.xy, _MainTex_MipBias) * _Color * vertexColor;
#if defined(_ALPHATEST_ON) && !defined(_OFF_ALPHA_TEST)
  if (color.a < _Cutoff) discard;
#endif
  return color;
}

#ifdef ENABLE_HEIGHT_FOG
// The first vector is the density and the exponents of the whole, the height and the depth. The second is where the fog
// starts and ends to thin with height, and to thicken with depth.
uniform vec4 _FogHightColor, _HightFogParam1, _HightFogParam2;

vec3 ApplyHeightFog(vec3 color) {
  vec2 place = vec2(worldPosition.y, distance(worldPosition, engine_CameraPosition));
  vec2 along = (place - _HightFogParam2.xz) / max(_HightFogParam2.yw - _HightFogParam2.xz, 1e-4);
  vec2 share = pow(clamp(vec2(1.0 - along.x, along.y), 1e-6, 1.0), _HightFogParam1.zw);
  float fog = _HightFogParam1.x * pow(max(share.x * share.y, 1e-12), _HightFogParam1.y);
  return mix(color, _FogHightColor.rgb, clamp(fog, 0.0, 1.0));
}
#endif

#ifdef ENABLE_VERTICAL_FOG
// The density, the height where the fog starts and the height where it is thickest.
uniform vec4 _VerticalFogColor, _VerticalFogParam;

vec3 ApplyVerticalFog(vec3 color) {
  float low = clamp((_VerticalFogParam.y - worldPosition.y) / max(_VerticalFogParam.y - _VerticalFogParam.z, 1e-3), 0.0, 1.0);
  float far = 1.0 - exp(-distance(worldPosition, engine_CameraPosition) / 25.0);
  return mix(color, _VerticalFogColor.rgb, clamp(_VerticalFogParam.x * mix(far, 1.0, low) * (0.35 + 0.65 * low), 0.0, 1.0));
}
#endif

vec4 FinishColor(vec3 color, float alpha) {
#ifdef ENABLE_HEIGHT_FOG
  color = ApplyHeightFog(color);
#endif
#ifdef ENABLE_VERTICAL_FOG
  color = ApplyVerticalFog(color);
#endif
  return vec4(ApplyFog(color, distance(worldPosition, engine_CameraPosition)), alpha);
}
#endif
