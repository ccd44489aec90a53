// Darkens the opaque image where the main light does not reach, going by the camera's depth texture.
@shader "Tavrine/Pipeline/ScreenShadow"

@pass "ScreenShadow"
@keywords _MAIN_LIGHT_SHADOWS_CASCADE _SHADOWS_SOFT
@cull Off
@ztest Always
@zwrite Off
@common
#include "fullscreen.glsl"
@fragment
#include "shadows.glsl"

uniform sampler2D _CameraDepthTexture;
uniform mat4 engine_MatrixInvVP;
uniform vec4 _MainLightDirection;
uniform float _ScreenShadowIntensity;

vec3 ToWorld(vec2 place, float depth) {
  vec4 position = engine_MatrixInvVP * vec4(vec3(place, depth) * 2.0 - 1.0, 1.0);
  return position.xyz / position.w;
}

void main() {
  // The depth texture may be smaller than the image, so a position is known only to within one of its texels. Stepping
  // that far toward the light keeps surfaces from shading themselves.
  vec2 texel = 1.0 / vec2(textureSize(_CameraDepthTexture, 0));
  vec2 centre = (floor(uv / texel) + 0.5) * texel;
  float depth = texture(_CameraDepthTexture, centre).r;
  vec3 position = ToWorld(centre, depth);
  float doubt = distance(position, ToWorld(centre + 0.5 * texel, depth));
  float light = SampleShadow(position + _MainLightDirection.xyz * doubt);

  fragColor = texture(_MainTex, uv);
  if (depth < 1.0) fragColor.rgb *= mix(1.0, light, _ScreenShadowIntensity);
}
