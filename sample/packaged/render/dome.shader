// For a BackgroundDome: its mesh surrounds the camera, behind everything else, whatever its size.
@shader "Tavrine/Dome"
@queue Background
@property _MainTex texture white
// Multiplies the picture: the scripts darken the sky at night.
@property _Color color 1 1 1 1

@pass "Dome"
@cull Off
@zwrite Off
@common
varying vec2 uv;
@vertex
uniform vec4 _MainTex_ST;

void main() {
  uv = in_Uv0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 clip = engine_ViewProjection * vec4(engine_CameraPosition.xyz + in_Position, 1.0);
  gl_Position = vec4(clip.xy, clip.w * 0.999999, clip.w);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;

void main() { fragColor = vec4(texture(_MainTex, uv).rgb * _Color.rgb, 1.0); }
