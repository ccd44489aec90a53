// Blurs along one direction.
@shader "Game/PostEffect/BlurPass"

@pass "BlurPass"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
#include "image_blur.glsl"
uniform vec4 _Offsets;

void main() { fragColor = Blur(uv, _Offsets.xy); }
