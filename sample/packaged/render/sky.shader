// A gradient from the horizon up and down, with a disc where the main light is.
@shader "Tavrine/Sky"
@queue Background
@property _SkyColor color 0.25 0.48 0.85 1
@property _HorizonColor color 0.78 0.86 0.94 1
@property _GroundColor color 0.37 0.35 0.34 1
// In radians.
@property _SunSize float 0.03

@pass "Sky"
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
uniform vec4 _SkyColor, _HorizonColor, _GroundColor, _MainLightDirection, _MainLightColor;
uniform float _SunSize;

void main() {
  vec3 view = normalize(direction);
  vec3 color = mix(_HorizonColor.rgb, view.y > 0.0 ? _SkyColor.rgb : _GroundColor.rgb, sqrt(abs(view.y)));
  float sun = 1.0 - smoothstep(_SunSize, 1.5 * _SunSize, distance(view, _MainLightDirection.xyz));
  fragColor = vec4(color + _MainLightColor.rgb * sun, 1.0);
}
