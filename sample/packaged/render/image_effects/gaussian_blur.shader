// Blurs along one direction, given in pixels.
@shader "Game/PostEffect/GaussianBlur"

@pass "GaussianBlur"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
#include "image_blur.glsl"
uniform vec4 _offsets, _MainTex_TexelSize;

void main() { fragColor = Blur(uv, _offsets.xy * _MainTex_TexelSize.xy); }
