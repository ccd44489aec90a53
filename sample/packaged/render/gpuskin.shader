// For characters skinned on the GPU: the vertices follow the bone textures that the GPU-skin player writes into each
// renderer's property block, at the global time. A bone texture holds, for every baked frame (y), the first three
// rows of each bone's matrix in the character's space (x = 3 × bone + row); the bind-pose texture holds the bind poses
// the same way in one row. Neighbouring frames are blended, and while a cross-fade runs, the two states' poses.
@shader "Tavrine/GPUSkin"
@property _MainTex texture white
@property _Color color 1 1 1 1
@property _CullMode float 2
@property _BoneTex texture black
@property _BlendBoneTex texture black
@property _BindPosesTex texture black
@property _SkinInfo1 vector 0 0 0 0
@property _SkinInfo2 vector 0 1 0 1
@property _SkinInfo3 vector 0 1 0 1
@property _WorldToLocalMatrixs0 vector 1 0 0 0
@property _WorldToLocalMatrixs1 vector 0 1 0 0
@property _WorldToLocalMatrixs2 vector 0 0 1 0
@cull [_CullMode]
@common
varying vec2 uv;
varying vec4 tint;
#ifdef VERTEX
layout(location = 6) in vec4 gpuskin_BoneIndices;
layout(location = 7) in vec4 gpuskin_BoneWeights;
uniform sampler2D _BoneTex, _BlendBoneTex, _BindPosesTex;
// x: bones, y: share of the blend, z: width of the bind poses, w: 1 for frames baked at 60 a second.
uniform vec4 _SkinInfo1;
// The playing state and the one faded to: start time, frames, width, 1 when looping.
uniform vec4 _SkinInfo2, _SkinInfo3;
uniform vec4 _WorldToLocalMatrixs0, _WorldToLocalMatrixs1, _WorldToLocalMatrixs2;
uniform vec4 _MainTex_ST, _Color;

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

void GPUSkinVertex() {
  mat4 skin = Skin(_BoneTex, _SkinInfo2);
  float blend = _SkinInfo1.y;
  if (blend > 0.0) skin = skin * (1.0 - blend) + Skin(_BlendBoneTex, _SkinInfo3) * blend;
  mat4 toLocal = transpose(mat4(_WorldToLocalMatrixs0, _WorldToLocalMatrixs1, _WorldToLocalMatrixs2,
                                vec4(0.0, 0.0, 0.0, 1.0)));
  uv = in_Uv0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  tint = in_Color * _Color;
  gl_Position = ObjectToClip((toLocal * skin * vec4(in_Position, 1.0)).xyz);
}
#else
uniform sampler2D _MainTex;
#endif

// Drawn by the pipeline at every quality, and by a camera without one.
@pass "GPUSkin"
@vertex
void main() { GPUSkinVertex(); }
@fragment
void main() { fragColor = texture(_MainTex, uv) * tint; }

@pass "GPUSkin_Mid"
@tag Forward_Mid
@vertex
void main() { GPUSkinVertex(); }
@fragment
void main() { fragColor = texture(_MainTex, uv) * tint; }
