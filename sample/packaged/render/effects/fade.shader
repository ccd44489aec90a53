// The screen fade: the picture at "_Process" 1, black at 0.
@shader "Tavrine/Feature/Fade"
@pass "Fade"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
uniform float _Process;

void main() { fragColor = vec4(texture(_MainTex, uv).rgb * _Process, 1.0); }
