// Emoji text: glyphs from the font's coverage atlas, emoji from the emoji atlas. The second texture coordinate tells
// them apart: zero for a glyph, (-1, -1) for a flashing glyph, else the emoji's place in _EmojiTex.
@shader "UI/Emoji"
@queue Transparent
@property _MainTex texture white
@property _EmojiTex texture clear
@property _Color color 1 1 1 1
@property _FlashSpeed float 6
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
varying vec2 uv, atlas, canvasPosition;

#ifdef VERTEX
uniform vec4 _Color;

void main() {
  gl_Position = ObjectToClip(in_Position);
  canvasPosition = in_Position.xy;
  uv = in_Uv0.xy;
  atlas = in_Uv1.xy;
  tint = in_Color * _Color;
}
#else
uniform sampler2D _MainTex, _EmojiTex;
uniform vec4 _CanvasClipRect;
uniform float _FlashSpeed;

void main() {
  if (atlas.x < -0.5) {
    // Flashing glyphs fade in and out together.
    fragColor = vec4(tint.rgb, tint.a * texture(_MainTex, uv).a * (0.5 + 0.5 * cos(engine_Time.x * _FlashSpeed)));
  } else if (atlas != vec2(0.0)) {
    // An emoji keeps its own colours and takes only the text's alpha, which is zero until the atlas arrives.
    vec4 picture = texture(_EmojiTex, atlas);
    fragColor = vec4(picture.rgb, picture.a * tint.a);
  } else {
    fragColor = vec4(tint.rgb, tint.a * texture(_MainTex, uv).a);
  }
  if (canvasPosition != clamp(canvasPosition, _CanvasClipRect.xy, _CanvasClipRect.zw)) fragColor.a = 0.0;
#ifdef UI_ALPHA_CLIP
  if (fragColor.a < 0.001) discard;
#endif
}
#endif
