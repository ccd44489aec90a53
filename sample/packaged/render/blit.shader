// Copies an image.
@shader "Tavrine/Pipeline/Blit"

@pass "Blit"
@cull Off
@ztest Always
@zwrite Off
@common
#include "fullscreen.glsl"
@fragment
void main() { fragColor = texture(_MainTex, uv); }
