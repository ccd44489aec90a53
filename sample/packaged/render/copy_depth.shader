// Copies a depth texture into another of any size.
@shader "Tavrine/Pipeline/CopyDepth"

@pass "CopyDepth"
@cull Off
@ztest Always
@zwrite On
@colormask 0
@common
#include "fullscreen.glsl"
@fragment
void main() {
  gl_FragDepth = texture(_MainTex, uv).r;
  fragColor = vec4(0.0);
}
