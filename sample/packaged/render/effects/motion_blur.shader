// Streaks the picture toward its centre, the more so the farther out.
@shader "Tavrine/Post/MotionBlur"

@pass "MotionBlur"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
uniform float _fSampleDist, _fSampleStrength;

void main() {
  const int kSamples = 10;
  vec2 toCentre = 0.5 - uv;
  vec2 stride = toCentre * _fSampleDist * 0.4 / float(kSamples);
  vec4 sharp = texture(_MainTex, uv), sum = sharp;
  for (int i = 1; i < kSamples; ++i) sum += texture(_MainTex, uv + stride * float(i));
  fragColor = mix(sharp, sum / float(kSamples), min(length(toCentre) * _fSampleStrength, 1.0));
}
