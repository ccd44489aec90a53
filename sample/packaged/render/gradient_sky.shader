// For a Sky: its gradient from the bottom to the top, with stars, a moon, and a glow around the main light.
@shader "Tavrine/GradientSky"
@queue Background
@property _MainTex texture white
@property _BlendTex texture white
@property _MoonTex texture clear
// The larger it is, the closer to the horizon the gradient runs its course.
@property _Stretch float 16
@property _Exposure float 1

@pass "Sky"
@keywords SUN_ON MOON_ON SPACE_ON BLEND_ON
@cull Off
@zwrite Off
@common
varying vec3 direction;
@vertex
void main() {
  direction = in_Position;
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _MainTex, _BlendTex, _MoonTex;
uniform samplerCube _SpaceTex;
uniform vec4 _SunColor, _MoonDirSize, _MainLightDirection;
uniform mat4 _SpaceTrans;
uniform float _Stretch, _Exposure, _BlendFactor, _SunOffset, _MoonAlpha, _SpaceAlpha;

// The moon shines along its direction, as a light does, so it stands opposite.
vec4 GetMoon(vec3 view) {
  vec3 toMoon = -_MoonDirSize.xyz;
  vec3 right = normalize(cross(abs(toMoon.y) < 0.999 ? vec3(0, 1, 0) : vec3(0, 0, 1), toMoon));
  vec2 place = vec2(dot(view, right), dot(view, cross(toMoon, right))) * _MoonDirSize.w * 2.0;
  vec4 moon = texture(_MoonTex, place + 0.5);
  return dot(view, toMoon) > 0.0 && max(abs(place.x), abs(place.y)) < 0.5 ? moon : vec4(0);
}

void main() {
  vec3 view = normalize(direction);
  float stretch = max(_Stretch * 0.25, 0.001);
  vec2 uv = vec2(0.5, 0.5 + 0.5 * atan(view.y * stretch) / atan(stretch));
  vec3 color = texture(_MainTex, uv).rgb;
#ifdef BLEND_ON
  color = mix(color, texture(_BlendTex, uv).rgb, clamp(_BlendFactor, 0.0, 1.0));
#endif
#ifdef SPACE_ON
  color += texture(_SpaceTex, mat3(_SpaceTrans) * view).rgb * _SpaceAlpha;
#endif
#ifdef MOON_ON
  vec4 moon = GetMoon(view);
  color = mix(color, moon.rgb, moon.a * _MoonAlpha);
#endif
#ifdef SUN_ON
  // The offset raises the sun above the light's own direction.
  float away = distance(view, normalize(_MainLightDirection.xyz + vec3(0.0, _SunOffset + 1e-6, 0.0)));
  color += _SunColor.rgb * (exp(-12.0 * away) + 2.0 * (1.0 - smoothstep(0.03, 0.045, away)));
#endif
  fragColor = vec4(color * _Exposure, 1.0);
}
