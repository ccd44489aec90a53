// Ripples the picture in rings that spread from its centre.
@shader "Game/PostEffect/QVWave"
@property _WaveStrength float 0
@property _TotalFactor float 20
@property _WaveWith float 0.25

@pass "Wave"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
uniform float _WaveStrength, _TotalFactor, _WaveWith;

void main() {
  vec2 fromCentre = uv - 0.5;
  float ring = sin(length(fromCentre) * _TotalFactor * 6.2831853 - engine_Time.y * 4.0);
  float fade = smoothstep(0.0, _WaveWith, length(fromCentre));
  fragColor = texture(_MainTex, uv + normalize(fromCentre + 1e-5) * ring * fade * _WaveStrength);
}
