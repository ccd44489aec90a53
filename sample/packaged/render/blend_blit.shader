// Lays an image whose colours are multiplied by its alpha over the target.
@shader "Tavrine/Pipeline/BlendBlit"

@pass "BlendBlit"
@cull Off
@ztest Always
@zwrite Off
@blend One OneMinusSrcAlpha
@common
#include "fullscreen.glsl"
@fragment
void main() { fragColor = texture(_MainTex, uv); }
