// An unseen shape that bends the picture behind it. Its renderer needs the rendering-layer bit Distort (16).
@shader "Tavrine/Feature/Distort"
@queue Transparent
@property _MainTex texture white
// Read from the material of the scene's DistortSetting.
@property _Width float 0.3

@pass "Mask"
@tag BaseOnly
@cull Off
@zwrite Off
@blend One OneMinusSrcColor
@common
#include "mask.glsl"
