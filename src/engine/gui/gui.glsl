// The immediate-mode GUI's controls, drawn in screen pixels.
@shader "Engine/Gui"
@queue Overlay
@property _MainTex texture white
@pass "Gui"
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@cull Off
@ztest Always
@zwrite Off
@common
varying vec4 tint;
varying vec2 uv;
@vertex
void main() {
  tint = in_Color;
  uv = in_Uv0.xy;
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _MainTex;
void main() {
  fragColor = texture(_MainTex, uv) * tint;
}
