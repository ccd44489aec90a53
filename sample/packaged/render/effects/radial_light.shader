// Sun shafts. The feature draws with the passes 1 and 2.
@shader "Tavrine/Feature/RadialLight"
// How many blur radii lie between two samples.
@property _ShaftLength float 24
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"

// Shows a mask as it is, for tuning.
@pass "Show"
@fragment
void main() { fragColor = vec4(texture(_MainTex, uv).rrr, 1.0); }

@pass "Blur"
@fragment
uniform vec4 _SunPosition, _BlurRadius4;
uniform float _ShaftLength;

void main() {
  const int kSamples = 8;
  vec2 stride = (_SunPosition.xy - uv) * min(_BlurRadius4.xy * _ShaftLength, 1.0 / float(kSamples));
  float sum = 0.0;
  for (int i = 0; i < kSamples; ++i) sum += texture(_MainTex, uv + stride * float(i)).r;
  fragColor = vec4(sum / float(kSamples));
}

// Red is the sunlight that gets past scene and clouds, and green the cloud cover.
@pass "Weather"
@fragment
uniform sampler2D _CameraDepthTexture, _RayNoise;
uniform mat4 _InvVP;
uniform vec4 _SunWorldPos, _SunParams, _DayNightSunColor, _CloudCameraParams, _RayNoiseFlow;
uniform float _SunScale, _SunScattered, _WeatherSystemTime;

vec3 ToWorld(float depth) {
  vec4 position = _InvVP * vec4(uv * 2.0 - 1.0, depth, 1.0);
  return position.xyz / position.w;
}

float CloudCover(vec3 view) {
  const float kTileSize = 4000.0;
  vec2 place = view.xz * _CloudCameraParams.w / max(view.y, 0.05) / kTileSize;
  float noise = texture(_RayNoise, place * _RayNoiseFlow.z + _RayNoiseFlow.xy * _WeatherSystemTime).r;
  return smoothstep(0.5, 1.0, noise);
}

void main() {
  vec3 view = normalize(ToWorld(0.0) - ToWorld(-1.0));
  float angle = acos(clamp(dot(view, normalize(_SunWorldPos.xyz)), -1.0, 1.0));
  float disc = 1.0 - smoothstep(0.5 * _SunScale, _SunScale + 1e-4, angle);
  float halo = pow(max(1.0 - angle / atan(_SunParams.y, _SunParams.x), 1e-6), _SunScattered);
  float brightness = max(_DayNightSunColor.r, max(_DayNightSunColor.g, _DayNightSunColor.b));
  float sky = step(1.0, texture(_CameraDepthTexture, uv).r), cover = CloudCover(view);
  fragColor = vec4((disc + halo) * brightness * sky * (1.0 - cover), cover, 0.0, 1.0);
}
