// The passes of a bloom pyramid. The glow is in linear space.
@shader "Tavrine/Post/Bloom"
@cull Off
@ztest Always
@zwrite Off
@common
#include "../fullscreen.glsl"
@fragment
#include "gamma.glsl"

// Scatter, the brightest value that counts, the threshold and the width of its soft knee.
uniform vec4 _Params, _MainTex_TexelSize;

// Nine texels of a Gaussian in five filtered samples.
vec4 Blur(vec2 stride) {
  vec2 near = stride * 1.3846, far = stride * 3.2308;
  return 0.2270 * texture(_MainTex, uv) + 0.3162 * (texture(_MainTex, uv + near) + texture(_MainTex, uv - near)) +
         0.0703 * (texture(_MainTex, uv + far) + texture(_MainTex, uv - far));
}

@pass "Prefilter"
@fragment
void main() {
  vec3 color = min(ToLinear(texture(_MainTex, uv).rgb), _Params.y);
  float brightness = max(color.r, max(color.g, color.b));
  float soft = clamp(brightness - _Params.z + _Params.w, 0.0, 2.0 * _Params.w);
  float excess = max(brightness - _Params.z, soft * soft / (4.0 * _Params.w + 1e-4));
  fragColor = vec4(color * excess / max(brightness, 1e-4), 1.0);
}

// The source is twice the size of the target.
@pass "BlurAcross"
@fragment
void main() { fragColor = Blur(vec2(2.0 * _MainTex_TexelSize.x, 0.0)); }

@pass "BlurUp"
@fragment
void main() { fragColor = Blur(vec2(0.0, _MainTex_TexelSize.y)); }

@pass "Upsample"
@fragment
uniform sampler2D _MainTexLowMip;
void main() { fragColor = mix(texture(_MainTex, uv), texture(_MainTexLowMip, uv), _Params.x); }
