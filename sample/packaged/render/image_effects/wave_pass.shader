// Blurs along one direction, and ripples.
@shader "Game/PostEffect/WavePass"

@pass "WavePass"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
#include "image_blur.glsl"
uniform vec4 _Offsets, _WaveStrength;

void main() { fragColor = Blur(uv + sin(uv.yx * 20.0 + engine_Time.x * 3.0) * _WaveStrength.xy, _Offsets.xy); }
