// The first visit's guide: a darkening of its whole rectangle but for a hole around the segment from (_Center_X,
// _Center_Y) to (_Center_XR, _Center_YR), _Radius wide. Places are fractions of the rectangle, distances heights of it.
@shader "UI/Spotlight"
@queue Transparent
@property _Color color 0 0 0 0.6
@property _Radius float 2
@property _Center_X float 0.5
@property _Center_Y float 0.5
@property _Center_XR float 0.5
@property _Center_YR float 0.5
@pass "UI"
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@cull Off
@ztest Always
@zwrite Off
@common
varying vec4 tint;
varying vec2 uv;

#ifdef VERTEX
uniform vec4 _Color;

void main() {
  gl_Position = ObjectToClip(in_Position);
  uv = in_Uv0.xy;
  tint = in_Color * _Color;
}
#else
uniform float _Radius, _Center_X, _Center_Y, _Center_XR, _Center_YR;

void main() {
  // Widths per height, from how fast the rectangle's fractions change from pixel to pixel.
  float aspect = abs(dFdy(uv.y)) / max(abs(dFdx(uv.x)), 1e-6);
  vec2 scale = vec2(aspect, 1.0);
  vec2 from = vec2(_Center_X, _Center_Y) * scale, along = vec2(_Center_XR, _Center_YR) * scale - from;
  vec2 point = uv * scale - from;
  float t = clamp(dot(point, along) / max(dot(along, along), 1e-8), 0.0, 1.0);
  float distance = length(point - along * t);
  float edge = max(fwidth(distance), 1e-4) * 2.0;
  fragColor = vec4(tint.rgb, tint.a * smoothstep(_Radius - edge, _Radius + edge, distance));
}
#endif
