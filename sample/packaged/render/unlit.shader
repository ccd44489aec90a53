// A surface that shows its own colour, through the fog. Its values are those of "Tavrine/Lit".
@shader "Tavrine/Unlit"
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _Cutoff float 0.5
@property _SrcBlend float 1
@property _DstBlend float 0
// One lets coverage add up in a texture that is blended over the image later; an additive material sets zero.
@property _SrcAlphaBlend float 1
@property _ZWrite float 1
@property _CullMode float 2
@keywords _ALPHATEST_ON
@cull [_CullMode]
@common
#include "surface.glsl"
@fragment
void UnlitFragment() {
  vec4 base = BaseColor();
  fragColor = FinishColor(base.rgb, base.a);
}

@pass "Forward"
@tag Forward
@keywords ENABLE_HEIGHT_FOG
@keywords _OFF_ALPHA_TEST
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
void main() { UnlitFragment(); }

@pass "Forward_Mid"
@tag Forward_Mid
@keywords ENABLE_HEIGHT_FOG
@keywords _OFF_ALPHA_TEST
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
void main() { UnlitFragment(); }

@pass "BaseOnly"
@tag BaseOnly
@keywords ENABLE_HEIGHT_FOG
@keywords _OFF_ALPHA_TEST
@blend [_SrcBlend] [_DstBlend] [_SrcAlphaBlend] [_DstBlend]
@zwrite [_ZWrite]
@vertex
void main() { SurfaceVertex(); }
@fragment
void main() { UnlitFragment(); }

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
