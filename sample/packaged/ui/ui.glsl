// Both stages of a UI shader. The shader defines SURFACE: the colour at `uv`, before the tint.
varying vec4 tint;
varying vec2 uv, canvasPosition;

#ifdef VERTEX
uniform vec4 _Color;

void main() {
  gl_Position = ObjectToClip(in_Position);
  canvasPosition = in_Position.xy;
  uv = in_Uv0.xy;
  tint = in_Color * _Color;
}
#else
uniform sampler2D _MainTex;
// Set by the canvas for each draw: left, bottom, right, top.
uniform vec4 _CanvasClipRect;

void main() {
  fragColor = SURFACE * tint;
  if (canvasPosition != clamp(canvasPosition, _CanvasClipRect.xy, _CanvasClipRect.zw)) fragColor.a = 0.0;
#ifdef UI_ALPHA_CLIP
  if (fragColor.a < 0.001) discard;
#endif
}
#endif
