// For a Cloud: the picture covers the upper half of the sky, with its middle overhead and its alpha as the cover.
// Any mesh around its own origin will do.
@shader "Tavrine/Cloud"
@queue Transparent-100
@property _MainTex texture clear
@property _LightDir vector 0 1 0 0

@pass "Cloud"
@keywords LIGHT_COLOR
@blend SrcAlpha OneMinusSrcAlpha Zero One
@cull Off
@zwrite Off
@common
varying vec3 direction;
@vertex
void main() {
  direction = in_Position;
  vec4 clip = engine_ViewProjection * vec4(engine_CameraPosition + in_Position, 1.0);
  gl_Position = vec4(clip.xy, clip.w * 0.999999, clip.w);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _SkyColor, _LightColor, _LightDir;
// The speed is in degrees a second.
uniform float _TexTiling, _AlphaSaturation, _RotateSpeed, _LightStep, _LightStrength;

void main() {
  vec3 view = normalize(direction);
  float angle = radians(_RotateSpeed * engine_Time.x);
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  vec2 uv = (turn * view.xz / (1.0 + abs(view.y)) * 0.5 + 0.5) * _TexTiling;
  vec4 cloud = texture(_MainTex, uv);
  vec3 color = cloud.rgb * _SkyColor.rgb;
#ifdef LIGHT_COLOR
  // Light gets through where the cover toward it is thin.
  float shade = 0.0;
  for (float tap = 1.0; tap <= 4.0; ++tap) shade += texture(_MainTex, uv + turn * _LightDir.xz * _LightStep * tap).a;
  color += _LightColor.rgb * _LightStrength * (1.0 - shade / 4.0);
#endif
  float cover = min(cloud.a * _AlphaSaturation, 1.0) * smoothstep(0.0, 0.15, view.y);
  fragColor = vec4(color, cover * _SkyColor.a);
}
