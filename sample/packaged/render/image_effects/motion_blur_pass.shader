// Streaks the image away from its middle, which stays sharp.
@shader "Game/PostEffect/MotionBlurPass"

@pass "MotionBlurPass"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
uniform float _fSampleDist, _fSampleStrength;

void main() {
  vec2 toMiddle = 0.5 - uv;
  vec4 streak = vec4(0);
  for (float tap = -4.5; tap < 5.0; ++tap) streak += texture(_MainTex, uv + toMiddle * _fSampleDist * tap * 0.05);
  fragColor = mix(texture(_MainTex, uv), streak / 10.0, clamp(length(toMiddle) * _fSampleStrength, 0.0, 1.0));
}
