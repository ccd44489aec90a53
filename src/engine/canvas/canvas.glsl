// What drawables use until the game gives them shaders of its own.
@shader "Engine/Canvas"
@queue Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _ZTest float 4
@property _Stencil float 0
@property _StencilComp float 8
@property _StencilOp float 0
@property _StencilReadMask float 255
@property _StencilWriteMask float 255
@property _ColorMask float 15
@keywords UI_ALPHA_CLIP
@pass "UI"
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@cull Off
@ztest [_ZTest]
@zwrite Off
@colormask [_ColorMask]
@stencil [_Stencil] [_StencilComp] [_StencilOp] [_StencilReadMask] [_StencilWriteMask]
@common
varying vec4 tint;
varying vec2 uv, canvasPosition;
@vertex
uniform vec4 _Color;
void main() {
  tint = in_Color * _Color;
  uv = in_Uv0.xy;
  canvasPosition = in_Position.xy;
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _CanvasClipRect;
void main() {
  vec2 inside = step(_CanvasClipRect.xy, canvasPosition) * step(canvasPosition, _CanvasClipRect.zw);
  fragColor = texture(_MainTex, uv) * tint;
  fragColor.a *= inside.x * inside.y;
#ifdef UI_ALPHA_CLIP
  if (fragColor.a < 0.001) discard;
#endif
}
