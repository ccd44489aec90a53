// One direction of a separable blur: "_Offsets" is the spacing of the taps in texture coordinates.
@shader "Tavrine/Feature/Blur"
@pass "Blur"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
#include "../image_effects/image_blur.glsl"
uniform vec4 _Offsets;

void main() { fragColor = Blur(uv, _Offsets.xy); }
