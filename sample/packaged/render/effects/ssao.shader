// Ambient occlusion from the camera's depth. Until the last pass, red is how much a pixel is occluded.
@shader "Tavrine/Feature/SSAO"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
uniform sampler2D _CameraDepthTexture;
// Intensity, radius in the world, the size of the target as a fraction of the camera's, and the sample count.
uniform vec4 _SSAOParams, _MainTex_TexelSize;

float DepthAt(vec2 place) { return LinearEyeDepth(texture(_CameraDepthTexture, place).r); }

// Leaves out what lies at another depth, so that shade does not cross outlines.
vec4 Blur(vec2 stride) {
  float depth = DepthAt(uv), sum = 0.0, total = 0.0;
  for (float i = -2.0; i <= 2.0; ++i) {
    vec2 place = uv + stride * i;
    float weight = step(abs(DepthAt(place) - depth), _SSAOParams.y);
    sum += texture(_MainTex, place).r * weight;
    total += weight;
  }
  return vec4(sum / max(total, 1e-4));
}

@pass "Occlusion"
@fragment
// How far a unit in the world reaches on the screen at that depth.
vec2 ScreenScale(float depth) {
  return 0.5 * vec2(engine_Projection[0][0], engine_Projection[1][1]) / (engine_ProjectionParams.z > 0.5 ? 1.0 : depth);
}

// In view space, with z forward.
vec3 PositionAt(vec2 place) {
  vec2 size = vec2(textureSize(_CameraDepthTexture, 0));
  place = (clamp(floor(place * size), vec2(0.0), size - 1.0) + 0.5) / size;
  float depth = DepthAt(place);
  return vec3((place - 0.5) / ScreenScale(depth), depth);
}

// Toward the neighbour that is more likely to lie on the same surface.
vec3 Tangent(vec3 centre, vec2 stride) {
  vec3 ahead = PositionAt(uv + stride) - centre, behind = centre - PositionAt(uv - stride);
  bool isAhead = abs(ahead.z) < abs(behind.z) ? ahead != vec3(0.0) : behind == vec3(0.0);
  return isAhead ? ahead : behind;
}

void main() {
  const float kGoldenAngle = 2.39996, kFlat = 0.15, kMaxSamples = 32.0;
  vec2 texel = 1.0 / vec2(textureSize(_CameraDepthTexture, 0));
  vec3 centre = PositionAt(uv);
  vec3 normal = normalize(cross(Tangent(centre, vec2(0.0, texel.y)), Tangent(centre, vec2(texel.x, 0.0))));
  float radius = max(_SSAOParams.y, 1e-4), count = clamp(_SSAOParams.w, 1.0, kMaxSamples);
  // The turns of the spiral repeat every five pixels, which is what the blur spans.
  float turn = dot(mod(floor(gl_FragCoord.xy), 5.0), radians(vec2(144.0, 14.4))), sum = 0.0;
  for (float i = 0.0; i < count; ++i) {
    float angle = turn + i * kGoldenAngle;
    vec2 reach = vec2(cos(angle), sin(angle)) * radius * sqrt((i + 0.5) / count);
    vec3 toSample = PositionAt(uv + reach * ScreenScale(centre.z)) - centre;
    float away = max(length(toSample), 1e-4);
    sum += max(dot(normal, toSample) / away - kFlat, 0.0) * (1.0 - smoothstep(radius, 2.0 * radius, away));
  }
  fragColor = vec4(texture(_CameraDepthTexture, uv).r < 1.0 ? 2.0 * sum / count : 0.0);
}

@pass "BlurAcross"
@fragment
void main() { fragColor = Blur(vec2(_MainTex_TexelSize.x, 0.0)); }

@pass "BlurUp"
@fragment
void main() { fragColor = Blur(vec2(0.0, _MainTex_TexelSize.y)); }

@pass "Finish"
@fragment
void main() { fragColor = vec4(1.0 - min(texture(_MainTex, uv).r * _SSAOParams.x, 1.0)); }
