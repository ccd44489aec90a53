// Softens the fog and shafts: pass 0 into a texture, pass 1 over the picture, which keeps what the fog leaves.
@shader "Tavrine/Weather/VolumeBlur"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
uniform vec4 _MainTex_TexelSize;

vec4 Blur(vec2 stride) {
  return texture(_MainTex, uv) * 0.4 + (texture(_MainTex, uv + stride) + texture(_MainTex, uv - stride)) * 0.2 +
         (texture(_MainTex, uv + stride * 2.0) + texture(_MainTex, uv - stride * 2.0)) * 0.1;
}

@pass "Across"
@fragment
void main() { fragColor = Blur(vec2(_MainTex_TexelSize.x * 1.5, 0.0)); }

@pass "Down"
@blend One OneMinusSrcAlpha
@fragment
void main() { fragColor = Blur(vec2(0.0, _MainTex_TexelSize.y * 1.5)); }
