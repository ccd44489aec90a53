// Adds the glow of the UI's models to the picture.
@shader "Tavrine/Feature/UIBloom"

@pass "Add"
@blend One One Zero One
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
#include "gamma.glsl"

uniform sampler2D _Bloom_Texture;
uniform float _BloomIntensity;

void main() { fragColor = vec4(ToGamma(texture(_Bloom_Texture, uv).rgb * _BloomIntensity), 0.0); }
