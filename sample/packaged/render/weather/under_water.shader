// The picture as seen under water: tinted, darker with depth, and gently wavering.
@shader "Tavrine/Weather/UnderWater"
@property _WaterColor color 0.08 0.32 0.38 1
// How quickly the view is lost, per metre.
@property _Density float 0.12
@property _Waver float 0.004
@pass "UnderWater"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
uniform sampler2D _CameraDepthTexture;
uniform vec4 _WaterColor;
uniform float _Density, _Waver;

void main() {
  vec2 place = uv + sin(uv.yx * 40.0 + engine_Time.y * 2.0) * _Waver;
  vec4 color = texture(_MainTex, place);
  float depth = LinearEyeDepth(texture(_CameraDepthTexture, place).r);
  float seen = exp(-depth * _Density);
  vec3 tinted = color.rgb * vec3(0.55, 0.85, 0.9);
  fragColor = vec4(mix(_WaterColor.rgb, tinted, seen), color.a);
}
