// Water that mirrors the scene above it: the planar reflection's texture where something was drawn into it, which is
// cleared to white, and elsewhere the sky's picture along the mirrored view. More of it shows at grazing angles.
@shader "Tavrine/Water"
@property _Color color 0.23 0.52 0.66 1
@property _SkyTex texture white
@property _WaterRefelctionTexture texture white
@property _ReflectionStrength float 0.85

@pass "Forward"
@tag Forward
@common
varying vec3 worldPosition;
@vertex
void main() {
  worldPosition = ObjectToWorld(in_Position);
  gl_Position = engine_ViewProjection * vec4(worldPosition, 1.0);
}
@fragment
uniform vec4 _Color;
uniform float _ReflectionStrength;
uniform sampler2D _SkyTex, _WaterRefelctionTexture;

// Where a dome's picture shows a direction: around in u from +x towards +z, and up in v from the horizon.
vec2 SkyPlace(vec3 direction) {
  return vec2(fract(atan(direction.z, direction.x) / 6.2831853), asin(clamp(direction.y, 0.0, 1.0)) / 1.5707963);
}

void main() {
  vec3 toSurface = worldPosition - engine_CameraPosition;
  vec3 view = normalize(toSurface);
  vec3 sky = texture(_SkyTex, SkyPlace(vec3(view.x, abs(view.y), view.z))).rgb;
  vec3 scene = texture(_WaterRefelctionTexture, gl_FragCoord.xy / engine_ScreenParams.xy).rgb;
  vec3 reflected = all(greaterThan(scene, vec3(0.995))) ? sky : scene;
  float fresnel = mix(0.45, 1.0, pow(1.0 - abs(view.y), 4.0)) * _ReflectionStrength;
  fragColor = vec4(ApplyFog(mix(_Color.rgb, reflected, fresnel), length(toSurface)), 1.0);
}
