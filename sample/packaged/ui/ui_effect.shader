// Sprites and texts with the material effects: blur, an overlay texture, an inner bevel and grey. The second texture
// coordinate carries the overlay's coordinates, or (1, 1) where the inner bevel lights the whole quad.
@shader "UI/Effect"
@queue Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _BlurDistance float 0
@property _OverlayTex texture white
@property _OverlayColorMode float 0
@property _OverlaySpeed float 0
@property _HighlightColor color 1 1 1 1
@property _HighlightColorMode float 0
@property _ShadowColor color 0 0 0 1
@property _ShadowColorMode float 0
@property _HighlightOffset vector 0 0 0 0
@property _GrayLerp float 0
@property _ZTest float 4
@property _Stencil float 0
@property _StencilComp float 8
@property _StencilOp float 0
@property _StencilReadMask float 255
@property _StencilWriteMask float 255
@property _ColorMask float 15
@keywords UI_ALPHA_CLIP UIEFFECT_BLUR UIEFFECT_OVERLAY UIEFFECT_OVERLAY_ANIMATION UIEFFECT_INNER_BEVEL UIEFFECT_GRAYSCALE UIEFFECT_GRAYSCALE_LERP
@pass "UI"
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@cull Off
@ztest [_ZTest]
@zwrite Off
@colormask [_ColorMask]
@stencil [_Stencil] [_StencilComp] [_StencilOp] [_StencilReadMask] [_StencilWriteMask]
@common
varying vec4 tint;
varying vec2 uv, effectUv, canvasPosition;

#ifdef VERTEX
uniform vec4 _Color;

void main() {
  gl_Position = ObjectToClip(in_Position);
  canvasPosition = in_Position.xy;
  uv = in_Uv0.xy;
  effectUv = in_Uv1.xy;
  tint = in_Color * _Color;
}
#else
uniform sampler2D _MainTex, _OverlayTex;
uniform vec4 _CanvasClipRect, _HighlightColor, _ShadowColor, _HighlightOffset;
uniform float _BlurDistance, _OverlayColorMode, _OverlaySpeed, _HighlightColorMode, _ShadowColorMode, _GrayLerp;

vec3 Combine(vec3 base, vec3 layer, float mode, float amount) {
  vec3 combined = mode < 0.5 ? layer : mode < 1.5 ? base + layer : 1.0 - (1.0 - base) * (1.0 - layer);
  return mix(base, combined, amount);
}

vec4 Sample(vec2 at) {
#if defined(UIEFFECT_BLUR)
  // Nine taps a blur step apart, the middle counting most.
  vec2 step = _BlurDistance / vec2(textureSize(_MainTex, 0));
  vec4 sum = vec4(0.0);
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) sum += texture(_MainTex, at + vec2(x, y) * step) * (x == 0 && y == 0 ? 4.0 : 1.0);
  return sum / 12.0;
#else
  return texture(_MainTex, at);
#endif
}

void main() {
  vec4 color = Sample(uv) * tint;
#if defined(UIEFFECT_OVERLAY) || defined(UIEFFECT_OVERLAY_ANIMATION)
  vec2 overlayUv = effectUv;
#if defined(UIEFFECT_OVERLAY_ANIMATION)
  overlayUv.x += engine_Time.x * _OverlaySpeed;
#endif
  vec4 overlay = texture(_OverlayTex, overlayUv);
  color.rgb = Combine(color.rgb, overlay.rgb, _OverlayColorMode, overlay.a);
#endif
#if defined(UIEFFECT_INNER_BEVEL)
  // Where the glyph ends a little towards the light, its rim is lit; towards the shade, shaded.
  float lit = color.a - Sample(uv + _HighlightOffset.xy).a * tint.a;
  float shaded = color.a - Sample(uv - _HighlightOffset.xy).a * tint.a;
  float reach = min(effectUv.x, 1.0);
  color.rgb = Combine(color.rgb, _HighlightColor.rgb, _HighlightColorMode, clamp(lit, 0.0, 1.0) * _HighlightColor.a * reach);
  color.rgb = Combine(color.rgb, _ShadowColor.rgb, _ShadowColorMode, clamp(shaded, 0.0, 1.0) * _ShadowColor.a * reach);
#endif
  float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
#if defined(UIEFFECT_GRAYSCALE)
  color.rgb = vec3(grey);
#elif defined(UIEFFECT_GRAYSCALE_LERP)
  color.rgb = mix(vec3(grey), color.rgb, _GrayLerp);
#endif
  fragColor = color;
  if (canvasPosition != clamp(canvasPosition, _CanvasClipRect.xy, _CanvasClipRect.zw)) fragColor.a = 0.0;
#ifdef UI_ALPHA_CLIP
  if (fragColor.a < 0.001) discard;
#endif
}
#endif
