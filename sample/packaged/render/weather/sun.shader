// The sun's disc and glow on the sphere around the camera. Only the part towards the sun lights anything.
@shader "Tavrine/Weather/Sun"
@queue Transparent
@pass "Sun"
@cull Off
@zwrite Off
@blend One One
@common
varying vec3 worldPosition;
@vertex
void main() {
  worldPosition = ObjectToWorld(in_Position);
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform vec4 _SkyFxSunDirectionDown, _SkyFxSunColor, _SkyFxSunTintColor;

void main() {
  vec3 view = normalize(worldPosition - engine_CameraPosition);
  vec3 toSun = -_SkyFxSunDirectionDown.xyz;
  float facing = max(dot(view, toSun), 0.0);
  float disc = smoothstep(0.9985, 0.9993, facing);
  float glow = pow(facing, 96.0) * 0.4 + pow(facing, 12.0) * 0.06;
  // It sinks below the horizon rather than shining through the ground.
  float above = smoothstep(-0.04, 0.03, toSun.y);
  vec3 color = _SkyFxSunColor.rgb * min(_SkyFxSunColor.a, 2.0) * _SkyFxSunTintColor.rgb * _SkyFxSunTintColor.a;
  fragColor = vec4(color * (disc * 1.5 + glow) * above, 0.0);
}
