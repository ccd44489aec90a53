// For characters skinned on the GPU: the vertices follow the bone textures that the GPU-skin player writes into each
// renderer's property block, at the global time. A bone texture holds, for every baked frame (y), the first three
// rows of each bone's matrix in the character's space (x = 3 × bone + row); the bind-pose texture holds the bind poses
// the same way in one row. Neighbouring frames are blended, and while a cross-fade runs, the two states' poses. The
// skinned surface is lit and casts shadows as the characters' own shader does, by day and by night.
@shader "Tavrine/GPUSkin"
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _CullMode float 2
@property _Metallic float 0
@property _Smoothness float 0
@property _EmissionColor color 0 0 0 1
@property _BoneTex texture black
@property _BlendBoneTex texture black
@property _BindPosesTex texture black
@property _SkinInfo1 vector 0 0 0 0
@property _SkinInfo2 vector 0 1 0 1
@property _SkinInfo3 vector 0 1 0 1
@property _WorldToLocalMatrixs0 vector 1 0 0 0
@property _WorldToLocalMatrixs1 vector 0 1 0 0
@property _WorldToLocalMatrixs2 vector 0 0 1 0
// Each member of a crowd plays from its own moment and stands in its own place, and is still a copy of one draw.
@instanced _SkinInfo1 _SkinInfo2 _SkinInfo3 _WorldToLocalMatrixs0 _WorldToLocalMatrixs1 _WorldToLocalMatrixs2
@cull [_CullMode]
@common
#include "surface.glsl"
#ifdef VERTEX
layout(location = 6) in vec4 gpuskin_BoneIndices;
layout(location = 7) in vec4 gpuskin_BoneWeights;
uniform sampler2D _BoneTex, _BlendBoneTex, _BindPosesTex;
// x: bones, y: share of the blend, z: width of the bind poses, w: 1 for frames baked at 60 a second.
PER_INSTANCE(vec4, _SkinInfo1)
// The playing state and the one faded to: start time, frames, width, 1 when looping.
PER_INSTANCE(vec4, _SkinInfo2)
PER_INSTANCE(vec4, _SkinInfo3)
PER_INSTANCE(vec4, _WorldToLocalMatrixs0)
PER_INSTANCE(vec4, _WorldToLocalMatrixs1)
PER_INSTANCE(vec4, _WorldToLocalMatrixs2)

mat4 Rows(sampler2D rows, int x, int y) {
  return transpose(mat4(texelFetch(rows, ivec2(x, y), 0), texelFetch(rows, ivec2(x + 1, y), 0),
                        texelFetch(rows, ivec2(x + 2, y), 0), vec4(0.0, 0.0, 0.0, 1.0)));
}

// The frame of the state at this time, with its fraction; a state that does not loop holds its last frame.
float FrameOf(vec4 info) {
  float frames = max(info.y, 1.0);
  float frame = max(engine_Time.x - info.x, 0.0) * (_SkinInfo1.w > 0.5 ? 60.0 : 30.0);
  return info.w > 0.5 ? mod(frame, frames) : min(frame, frames - 1.0);
}

mat4 Skin(sampler2D bones, vec4 info) {
  float frame = FrameOf(info);
  int frames = int(max(info.y, 1.0));
  int first = int(floor(frame));
  int next = info.w > 0.5 ? (first + 1) % frames : min(first + 1, frames - 1);
  float total = dot(gpuskin_BoneWeights, vec4(1.0));
  mat4 skin = mat4(0.0);
  for (int i = 0; i < 4; ++i) {
    float weight = gpuskin_BoneWeights[i];
    if (weight <= 0.0) continue;
    int bone = int(gpuskin_BoneIndices[i]) * 3;
    float along = fract(frame);
    mat4 pose = Rows(bones, bone, first) * (1.0 - along) + Rows(bones, bone, next) * along;
    skin += pose * Rows(_BindPosesTex, bone, 0) * weight;
  }
  return total > 0.0 ? skin / total : mat4(1.0);
}

// Places the vertex as the surface's vertex stage does, skinned.
void GPUSkinVertex() {
  mat4 skin = Skin(_BoneTex, _SkinInfo2);
  float blend = _SkinInfo1.y;
  if (blend > 0.0) skin = skin * (1.0 - blend) + Skin(_BlendBoneTex, _SkinInfo3) * blend;
  mat4 toLocal = transpose(mat4(_WorldToLocalMatrixs0, _WorldToLocalMatrixs1, _WorldToLocalMatrixs2,
                                vec4(0.0, 0.0, 0.0, 1.0)));
  mat4 posed = toLocal * skin;
  worldPosition = ObjectToWorld((posed * vec4(in_Position, 1.0)).xyz);
  worldNormal = ObjectToWorldNormal(mat3(posed) * in_Normal);
  vertexColor = in_Color;
  uv = vec4(in_Uv0.xy * _MainTex_ST.xy + _MainTex_ST.zw, 0.0, 0.0);
  gl_Position = engine_ViewProjection * vec4(worldPosition, 1.0);
}
#endif

@pass "Forward"
@tag Forward
@keywords ENABLE_HEIGHT_FOG _SCREEN_SPACE_OCCLUSION _ADDITIONAL_LIGHTS
@keywords _MAIN_LIGHT_SHADOWS _MAIN_LIGHT_SHADOWS_SCREEN _MAIN_LIGHT_SHADOWS_CASCADE _SHADOWS_SOFT
@vertex
void main() { GPUSkinVertex(); }
@fragment
#include "lit_fragment.glsl"

@pass "Forward_Mid"
@tag Forward_Mid
@keywords ENABLE_HEIGHT_FOG _SCREEN_SPACE_OCCLUSION _MAIN_LIGHT_SHADOWS _MAIN_LIGHT_SHADOWS_CASCADE
@vertex
void main() { GPUSkinVertex(); }
@fragment
#define DIFFUSE_ONLY
#include "lit_fragment.glsl"

@pass "DepthOnly"
@tag DepthOnly
@colormask 0
@vertex
void main() { GPUSkinVertex(); }
@fragment
void main() { fragColor = BaseColor(); }

@pass "DepthOnly_Mid"
@tag DepthOnly_Mid
@colormask 0
@vertex
void main() { GPUSkinVertex(); }
@fragment
void main() { fragColor = BaseColor(); }

@pass "ShadowCaster"
@tag ShadowCaster
@colormask 0
@vertex
void main() {
  GPUSkinVertex();
  BiasShadowCaster();
}
@fragment
void main() { fragColor = BaseColor(); }

// The outline that a projected shadow is made of, as coverage in every channel: its texture keeps only red.
@pass "ShadowProjection"
@tag ShadowProjection
@vertex
void main() { GPUSkinVertex(); }
@fragment
void main() { fragColor = vec4(BaseColor().a); }
