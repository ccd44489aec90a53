// The standard surface. Blending, depth writes and culling come from the material's values.
@shader "Tavrine/Lit"
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _Cutoff float 0.5
@property _SrcBlend float 1
@property _DstBlend float 0
// One lets coverage add up in a texture that is blended over the image later; an additive material sets zero.
@property _SrcAlphaBlend float 1
@property _ZWrite float 1
@property _CullMode float 2
@property _Metallic float 0
@property _Smoothness float 0
@property _EmissionColor color 0 0 0 1
// Times _EmissionColor, under _EMISSION.
@property _EmissionMap texture white
// The height of the water that stands over the surface, as on a pond's bed: no rain reaches what lies below it.
@property _WaterLevel float -10000
@keywords _ALPHATEST_ON _EMISSION
@cull [_CullMode]
@common
#define WATER_LEVEL
#include "surface.glsl"

@pass "Forward"
@tag Forward
@keywords ENABLE_HEIGHT_FOG _SCREEN_SPACE_OCCLUSION ENABLE_VERTICAL_FOG
@keywords _OFF_ALPHA_TEST _ADDITIONAL_LIGHTS _MIXED_LIGHTING_SUBTRACTIVE LIGHTMAP_ON
@keywords _MAIN_LIGHT_SHADOWS _MAIN_LIGHT_SHADOWS_SCREEN _MAIN_LIGHT_SHADOWS_CASCADE _SHADOWS_SOFT
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
#include "lit_fragment.glsl"

// For distant objects: no highlights, additional lights or soft shadows.
@pass "Forward_Mid"
@tag Forward_Mid
@keywords ENABLE_HEIGHT_FOG _SCREEN_SPACE_OCCLUSION ENABLE_VERTICAL_FOG
@keywords _OFF_ALPHA_TEST _MIXED_LIGHTING_SUBTRACTIVE LIGHTMAP_ON _MAIN_LIGHT_SHADOWS _MAIN_LIGHT_SHADOWS_CASCADE
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
#define DIFFUSE_ONLY
#include "lit_fragment.glsl"

// For reflections: no shadows either.
@pass "BaseOnly"
@tag BaseOnly
@keywords ENABLE_HEIGHT_FOG
@keywords _MIXED_LIGHTING_SUBTRACTIVE LIGHTMAP_ON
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

// The outline that projected shadows are made of. Having the pass also lets a projector draw on the surface.
@pass "ShadowProjection"
@tag ShadowProjection
@vertex
void main() { SurfaceVertex(); }
@fragment
void main() { fragColor = vec4(0.0, 0.0, 0.0, BaseColor().a); }
