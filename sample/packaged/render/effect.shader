// For particles and effect meshes: unlit, blended, two-sided, and with the material effects. Set _DstBlend to 1 to add.
@shader "Srp/Standard/Effect"
@queue Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _SrcBlend float 5
@property _DstBlend float 10
@property _CullMode float 0
// With _SOFT_PARTICLES, it fades over this distance before whatever lies behind it.
@property _SoftDistance float 0.5
@property _PostEffectType float 0
@property _PostEffectParam vector 1 1 1 1
@property _RimBingDongColor vector 1 1 1 1
@property _RimBingDongIntensity float 1
@property _RimBingDongFresnel float 2
@property _ClipRect vector 0 0 0 0
// Among UI: the canvas groups' alpha, and the depth test and stencil of the masks above.
@property _AlphaMultiplier float 1
@property _ZTest float 4
@property _Stencil float 0
@property _StencilComp float 8
@property _StencilOp float 0
@property _StencilReadMask float 255
@property _StencilWriteMask float 255
@property _ColorMask float 15

@pass "Forward"
@tag Forward
@keywords ENABLE_HEIGHT_FOG _SOFT_PARTICLES
@cull [_CullMode]
@blend [_SrcBlend] [_DstBlend] One OneMinusSrcAlpha
@zwrite Off
@ztest [_ZTest]
@colormask [_ColorMask]
@stencil [_Stencil] [_StencilComp] [_StencilOp] [_StencilReadMask] [_StencilWriteMask]
@common
#include "surface.glsl"
@vertex
void main() { SurfaceVertex(); }
@fragment
#include "material_effects.glsl"

uniform float _PostEffectType, _SoftDistance, _AlphaMultiplier;
uniform sampler2D _CameraDepthTexture;

void main() {
  vec4 color = ApplyMaterialEffects(BaseColor(), int(_PostEffectType));
#ifdef _SOFT_PARTICLES
  vec4 clip = engine_ViewProjection * vec4(worldPosition, 1.0);
  float behind = LinearEyeDepth(texture(_CameraDepthTexture, clip.xy / clip.w * 0.5 + 0.5).r);
  color.a *= clamp((behind - LinearEyeDepth(gl_FragCoord.z)) / max(_SoftDistance, 1e-4), 0.0, 1.0);
#endif
  fragColor = FinishColor(color.rgb, color.a * _AlphaMultiplier);
}
