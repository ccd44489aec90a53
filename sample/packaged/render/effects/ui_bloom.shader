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

void main() {
  vec3 glow = texture(_Bloom_Texture, uv).rgb * _BloomIntensity;
  // Near black the gamma curve is so steep that it would show where the blur ends.
  fragColor = vec4(min(ToGamma(glow), 4.0 * glow), 0.0);
}
