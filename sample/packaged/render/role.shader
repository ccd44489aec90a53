// For characters: the standard surface with the material effects, which the y of _VectorParams1 selects.
@shader "Srp/Standard/SrpRole"
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _Cutoff float 0.5
@property _SrcBlend float 1
@property _DstBlend float 0
@property _SrcAlphaBlend float 1
@property _ZWrite float 1
@property _CullMode float 2
@property _Metallic float 0
@property _Smoothness float 0
@property _EmissionColor color 0 0 0 1
@property _VectorParams1 vector 0 0 0 0
@property _PostEffectType float 0
@property _PostEffectParam vector 1 1 1 1
@property _PostEffectTex texture white
@property _RimBingDongColor vector 1 1 1 1
@property _RimBingDongIntensity float 1
@property _RimBingDongFresnel float 2
@property _ClipRect vector 0 0 0 0
@keywords _ALPHATEST_ON
@cull [_CullMode]
@common
#define ROLE_EFFECTS
#include "surface.glsl"

@pass "Forward"
@tag Forward
@keywords ENABLE_HEIGHT_FOG _SCREEN_SPACE_OCCLUSION
@keywords _OFF_ALPHA_TEST _ADDITIONAL_LIGHTS
@keywords _MAIN_LIGHT_SHADOWS _MAIN_LIGHT_SHADOWS_SCREEN _MAIN_LIGHT_SHADOWS_CASCADE _SHADOWS_SOFT
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
#include "lit_fragment.glsl"

@pass "Forward_Mid"
@tag Forward_Mid
@keywords ENABLE_HEIGHT_FOG _SCREEN_SPACE_OCCLUSION
@keywords _OFF_ALPHA_TEST _MAIN_LIGHT_SHADOWS _MAIN_LIGHT_SHADOWS_CASCADE
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
#define DIFFUSE_ONLY
#include "lit_fragment.glsl"

@pass "BaseOnly"
@tag BaseOnly
@keywords ENABLE_HEIGHT_FOG
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
#define DIFFUSE_ONLY
#include "lit_fragment.glsl"

@pass "DepthOnly"
@tag DepthOnly
@colormask 0
@vertex
void main() { SurfaceVertex(); }
@fragment
void main() { fragColor = BaseColor(); }

@pass "DepthOnly_Mid"
@tag DepthOnly_Mid
@colormask 0
@vertex
void main() { SurfaceVertex(); }
@fragment
void main() { fragColor = BaseColor(); }

@pass "ShadowCaster"
@tag ShadowCaster
@colormask 0
@vertex
void main() { ShadowCasterVertex(); }
@fragment
void main() { fragColor = BaseColor(); }

// The outline that a projected shadow is made of, as coverage in every channel: its texture keeps only red.
@pass "ShadowProjection"
@tag ShadowProjection
@vertex
void main() { SurfaceVertex(); }
@fragment
void main() { fragColor = vec4(BaseColor().a); }
