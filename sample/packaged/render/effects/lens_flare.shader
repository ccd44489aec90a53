// The sprites of a lens flare, added to the picture.
@shader "Tavrine/Feature/LensFlare"
@queue Transparent
@property _BaseMap texture white

@pass "Flare"
@cull Off
@ztest Always
@zwrite Off
@blend One One Zero One
@common
varying vec2 uv;
varying vec4 tint;
@vertex
void main() {
  uv = in_Uv0.xy;
  // The vertex colour, without its upper limit.
  tint = max(in_Uv1, 0.0);
  gl_Position = ObjectToClip(in_Position);
  // A sun lies beyond the far plane.
  gl_Position.z = 0.0;
}
@fragment
uniform sampler2D _BaseMap;

void main() {
  vec4 color = texture(_BaseMap, uv) * tint;
  fragColor = vec4(color.rgb * color.a, 0.0);
}
