// Fog over the whole picture: thicker with distance, and thicker still low on the screen, where the ground is.
@shader "Tavrine/Weather/HeightFog"
@property _FogColor color 0.78 0.82 0.86 1
// Where the fog starts and where it is thickest, in metres from the camera; its greatest share of the colour.
@property _FogStart float 8
@property _FogEnd float 60
@property _FogDensity float 0.8
// How much more of it lies at the bottom of the screen than at the top.
@property _HeightRate float 0.5
@pass "Fog"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
uniform sampler2D _CameraDepthTexture;
uniform vec4 _FogColor;
uniform float _FogStart, _FogEnd, _FogDensity, _HeightRate;

void main() {
  vec4 color = texture(_MainTex, uv);
  float depth = LinearEyeDepth(texture(_CameraDepthTexture, uv).r);
  float amount = clamp((depth - _FogStart) / max(_FogEnd - _FogStart, 1e-3), 0.0, 1.0);
  amount *= mix(1.0, 1.0 - _HeightRate, uv.y);
  fragColor = vec4(mix(color.rgb, _FogColor.rgb, amount * _FogDensity), color.a);
}
