// Brings a camera's finished image to its target.
@shader "Tavrine/Pipeline/FinalBlit"

@pass "FinalBlit"
@keywords _LINEAR_TO_SRGB_CONVERSION
@cull Off
@ztest Always
@zwrite Off
@common
#include "fullscreen.glsl"
@fragment
void main() {
  fragColor = texture(_MainTex, uv);
#ifdef _LINEAR_TO_SRGB_CONVERSION
  vec3 linear = max(fragColor.rgb, 0.0);
  fragColor.rgb = mix(12.92 * linear, 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, linear));
#endif
}
