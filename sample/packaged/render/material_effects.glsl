// Grey, tint, dissolve, frozen rim, highlight and masks, for the fragment stage after surface.glsl. Each is one bit of
// `effects`.
const int kGray = 2, kMultiColor = 4, kDissolve = 8, kRim = 16, kMaskRim = 32, kClipRect = 64,
          kClipCircleAndRect = 2048, kScreenClipRect = 4096;

uniform vec4 _PostEffectParam, _RimBingDongColor;
// The dissolve eats away where its red channel is below the progress in x of _PostEffectParam.
uniform sampler2D _PostEffectTex;
uniform vec4 _PostEffectTex_ST;
uniform float _RimBingDongIntensity, _RimBingDongFresnel;
// The lower left and the upper right corner, in the world's x and y; in screen pixels for kScreenClipRect, which
// UI effects and models use.
uniform vec4 _ClipRect;

vec4 ApplyMaterialEffects(vec4 color, int effects) {
  if ((effects & kDissolve) != 0) {
    float threshold = texture(_PostEffectTex, uv.xy * _PostEffectTex_ST.xy + _PostEffectTex_ST.zw).r;
    if (threshold < _PostEffectParam.x) discard;
  }
  if ((effects & kGray) != 0) color.rgb = vec3(dot(color.rgb, vec3(0.299, 0.587, 0.114)));
  if ((effects & kMultiColor) != 0) color *= _PostEffectParam;
  if ((effects & kRim) != 0) {
    float facing = abs(dot(normalize(worldNormal), normalize(engine_CameraPosition - worldPosition)));
    color.rgb += _RimBingDongColor.rgb * _RimBingDongIntensity * pow(max(1.0 - facing, 1e-4), _RimBingDongFresnel);
  }
  if ((effects & kMaskRim) != 0) {
    // A flash: brightest at the silhouette, and strong enough to show on a face that looks at the camera.
    float facing = abs(dot(normalize(worldNormal), normalize(engine_CameraPosition - worldPosition)));
    color.rgb = mix(color.rgb, vec3(1.0), clamp(0.5 + (1.0 - facing), 0.0, 1.0));
  }
  if ((effects & (kClipRect | kClipCircleAndRect)) != 0) {
    vec2 place = (worldPosition.xy - _ClipRect.xy) / max(_ClipRect.zw - _ClipRect.xy, 1e-6) * 2.0 - 1.0;
    // The circle is the largest ellipse within the rectangle, with a soft edge.
    if ((effects & kClipCircleAndRect) != 0) color.a *= 1.0 - smoothstep(0.95, 1.0, length(place));
    if (max(abs(place.x), abs(place.y)) > 1.0 || color.a <= 0.0) discard;
  }
  if ((effects & kScreenClipRect) != 0 &&
      (any(lessThan(gl_FragCoord.xy, _ClipRect.xy)) || any(greaterThanEqual(gl_FragCoord.xy, _ClipRect.zw))))
    discard;
  return color;
}
