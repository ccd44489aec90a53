// Water that mirrors the scene above it: the planar reflection's texture where something was drawn into it, which is
// cleared to white, and elsewhere the sky's picture along the mirrored view. More of it shows at grazing angles. The
// sky's tint, which the scripts dim at night as they dim the sky, tints the water and its sky alike; in the rain, drops
// ring its surface.
@shader "Tavrine/Water"
@property _Color color 0.23 0.52 0.66 1
@property _SkyColor color 1 1 1 1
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
#include "rain.glsl"
uniform vec4 _Color, _SkyColor;
uniform float _ReflectionStrength;
uniform sampler2D _SkyTex, _WaterRefelctionTexture;

// Where a dome's picture shows a direction: around in u from +x towards +z, and up in v from the horizon.
vec2 SkyPlace(vec3 direction) {
  return vec2(fract(atan(direction.z, direction.x) / 6.2831853), asin(clamp(direction.y, 0.0, 1.0)) / 1.5707963);
}

// What was drawn into the reflection, with the sky where nothing was. The texture is cleared to white, which the filter
// blends into the rims of what was drawn; as much of the white as a texel holds gives way to the sky, so that no rim
// of light is left where the sky is dark.
vec3 MirroredScene(vec2 place, vec3 sky) {
  vec3 scene = texture(_WaterRefelctionTexture, place).rgb;
  float white = smoothstep(0.15, 0.995, min(scene.r, min(scene.g, scene.b)));
  return scene - white * (vec3(1.0) - sky);
}

void main() {
  vec3 toSurface = worldPosition - engine_CameraPosition;
  vec3 view = normalize(toSurface);
  // The rings bend what the water mirrors and catch the light on their crests.
  vec3 ripple = RainRipples(worldPosition.xz) * min(_RippleIntensity * 0.2, 1.0) * clamp(_RainWaterDensity, 0.0, 1.0);
  vec3 mirrored = normalize(vec3(view.x + ripple.x * 0.3, abs(view.y), view.z + ripple.y * 0.3));
  vec3 sky = texture(_SkyTex, SkyPlace(mirrored)).rgb * _SkyColor.rgb;
  vec2 onScreen = gl_FragCoord.xy / engine_ScreenParams.xy + ripple.xy * 0.02;
  vec3 reflected = MirroredScene(onScreen, sky);
  float fresnel = mix(0.45, 1.0, pow(1.0 - abs(view.y), 4.0)) * _ReflectionStrength;
  vec3 color = mix(_Color.rgb * _SkyColor.rgb, reflected, fresnel) * (1.0 + ripple.z * 0.3);
  fragColor = vec4(ApplyFog(color, length(toSurface)), 1.0);
}
