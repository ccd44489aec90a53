// Halves an image, with a little blur against flicker.
@shader "Game/PostEffect/DownSample"

@pass "DownSample"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
uniform vec4 _MainTex_TexelSize;

void main() {
  vec4 corner = vec4(_MainTex_TexelSize.xy, -_MainTex_TexelSize.xy);
  fragColor = 0.25 * (texture(_MainTex, uv + corner.xy) + texture(_MainTex, uv + corner.xw) +
                      texture(_MainTex, uv + corner.zy) + texture(_MainTex, uv + corner.zw));
}
