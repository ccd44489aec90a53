// Keeps what lies above the threshold.
@shader "Game/PostEffect/BrightPass"

@pass "BrightPass"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
uniform vec4 _Threshhold;

void main() { fragColor = vec4(max(texture(_MainTex, uv).rgb - _Threshhold.rgb, 0.0), 1.0); }
