// Opens a circle in the main camera's picture, through which the UI-scene camera's shows.
@shader "Tavrine/Feature/AreaBlend"
@property _Softness float 0.1

@pass "AreaBlend"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
uniform sampler2D _BlendAreaRT;
uniform float _AreaBlendProg, _Softness;

void main() {
  vec2 shape = vec2(engine_ProjectionParams.w, 1.0);
  float away = length((uv - 0.5) * shape) / length(0.5 * shape);
  float edge = _AreaBlendProg * (1.0 + _Softness);
  fragColor = mix(texture(_MainTex, uv), texture(_BlendAreaRT, uv), smoothstep(edge - _Softness, edge, away));
}
