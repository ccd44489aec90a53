// An unseen shape through which "Tavrine/UI/Masked" shows.
@shader "Tavrine/UI/MaskShape"
@queue Transparent
@property _MainTex texture white

@pass "Mask"
@tag UIMask
@cull Off
@zwrite Off
@blend One OneMinusSrcColor
@common
#include "mask.glsl"
