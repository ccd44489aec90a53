@shader "Engine/Unlit"
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _SrcBlend float 1
@property _DstBlend float 0
@property _ZWrite float 1
@property _CullMode float 2
@pass "Unlit"
@blend [_SrcBlend] [_DstBlend]
@zwrite [_ZWrite]
@cull [_CullMode]
@common
varying vec2 uv;
varying vec4 tint;
@vertex
uniform vec4 _MainTex_ST, _Color;
void main() {
  uv = in_Uv0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  tint = in_Color * _Color;
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, uv) * tint; }

@shader "Engine/Sprite"
@queue Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@pass "Sprite"
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@cull Off
@common
varying vec4 tint;
varying vec2 uv;
@vertex
uniform vec4 _Color;
void main() {
  tint = in_Color * _Color;
  uv = in_Uv0.xy;
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _MainTex;
void main() { fragColor = tint * texture(_MainTex, uv); }

@shader "Engine/Copy"
@property _MainTex texture black
@common
varying vec2 uv;
uniform sampler2D _MainTex;
@vertex
void main() {
  uv = in_Uv0.xy;
  gl_Position = ObjectToClip(in_Position);
}
@pass "Color"
@fragment
void main() { fragColor = texture(_MainTex, uv); }
@pass "Depth"
@colormask 0
@fragment
void main() { gl_FragDepth = texture(_MainTex, uv).r; }

@shader "Engine/Error"
@pass "Error"
@cull Off
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
