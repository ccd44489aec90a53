// Builds the depth pyramid where compute kernels cannot.
@shader "Tavrine/Pipeline/DepthPyramid"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
#include "depth_pyramid.glsl"

// The source's level is in z.
uniform vec4 _MainTexParams;

@pass "FromDepth"
@fragment
void main() {
  ivec2 size = ivec2(round(1.0 / vec2(dFdx(uv.x), dFdy(uv.y))));
  float depth = FarthestUnder(_MainTex, 0, ivec2(gl_FragCoord.xy), size);
  // The target holds half floats. Rounding toward the camera would hide what can be seen.
  uint bits = packHalf2x16(vec2(depth, 0.0));
  fragColor = vec4(unpackHalf2x16(unpackHalf2x16(bits).x < depth ? bits + 1u : bits).x);
}

@pass "Reduce"
@fragment
void main() {
  int level = int(_MainTexParams.z);
  fragColor = vec4(FarthestUnder(_MainTex, level, ivec2(gl_FragCoord.xy), textureSize(_MainTex, level + 1)));
}

@pass "CopyBack"
@fragment
void main() { fragColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), int(_MainTexParams.z)); }
