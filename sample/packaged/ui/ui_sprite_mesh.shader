// Sprites drawn as meshes of the scene. No canvas sets their clip rectangle, so by default it clips nothing.
@shader "UI/SpriteMesh"
@queue Transparent
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _CanvasClipRect vector -1e7 -1e7 1e7 1e7
@property _ZTest float 4
@property _Stencil float 0
@property _StencilComp float 8
@property _StencilOp float 0
@property _StencilReadMask float 255
@property _StencilWriteMask float 255
@property _ColorMask float 15
@keywords UI_ALPHA_CLIP
@pass "UI"
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@cull Off
@ztest [_ZTest]
@zwrite Off
@colormask [_ColorMask]
@stencil [_Stencil] [_StencilComp] [_StencilOp] [_StencilReadMask] [_StencilWriteMask]
@common
#define SURFACE texture(_MainTex, uv)
#include "ui.glsl"
