// A picture that shows only where the UI mask is set, or everywhere while there is no mask.
@shader "Tavrine/UI/Masked"
@queue Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1

@pass "Masked"
@cull Off
@zwrite Off
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@common
varying vec2 uv;
varying vec4 tint, clip;
@vertex
uniform vec4 _Color;

void main() {
  uv = in_Uv0.xy;
  tint = in_Color * _Color;
  gl_Position = clip = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _MainTex, _UIMaskTex;

void main() {
  fragColor = texture(_MainTex, uv) * tint;
  float mask = texture(_UIMaskTex, clip.xy / clip.w * 0.5 + 0.5).r;
  if (textureSize(_UIMaskTex, 0).x > 1) fragColor.a *= mask;
}
