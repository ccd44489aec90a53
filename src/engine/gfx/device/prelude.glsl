// What every shader starts with. docs/content-formats.md lists it for shader authors.
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler2DShadow;

#ifdef COMPUTE
precision highp image2D;
#else

#ifdef VERTEX
#define varying out
layout(location = 0) in vec3 engine_Position;
layout(location = 1) in vec3 engine_Normal;
layout(location = 2) in vec4 engine_Tangent;
layout(location = 3) in vec4 in_Color;
layout(location = 4) in vec4 in_Uv0;
layout(location = 5) in vec4 in_Uv1;
vec3 in_Position, in_Normal;
vec4 in_Tangent;
#else
#define varying in
layout(location = 0) out vec4 fragColor;
#endif

#if defined(INSTANCED) && defined(VERTEX)
// An instanced draw takes each copy's matrix from this block, in runs of at most 256 copies.
layout(std140) uniform engine_Instances { mat4 engine_InstanceMatrices[256]; };
// Worked out only where a shader reads them.
#define engine_ObjectToWorld engine_InstanceMatrices[gl_InstanceID]
#define engine_WorldToObject inverse(engine_InstanceMatrices[gl_InstanceID])
#else
uniform mat4 engine_ObjectToWorld, engine_WorldToObject;
#endif

// A value that each copy of an instanced draw has of its own is declared with PER_INSTANCE(type, name) and named in
// the shader's @instanced; instanced, the vertex stage reads it from this block and the fragment stage cannot.
#if defined(INSTANCED) && defined(ENGINE_INSTANCE_VALUES)
#ifdef VERTEX
layout(std140) uniform engine_InstanceValues { vec4 engine_InstanceVectors[ENGINE_INSTANCE_VALUES]; };
#endif
#define PER_INSTANCE(type, name)
#else
#define PER_INSTANCE(type, name) uniform type name;
#endif

uniform mat4 engine_View, engine_InverseView, engine_Projection, engine_ViewProjection;
uniform vec3 engine_CameraPosition;
uniform vec4 engine_ScreenParams, engine_ProjectionParams, engine_Time, engine_FogColor, engine_FogParams;
uniform float engine_TimeSinceLoad;

vec3 ObjectToWorld(vec3 position) { return (engine_ObjectToWorld * vec4(position, 1.0)).xyz; }
vec4 ObjectToClip(vec3 position) { return engine_ViewProjection * vec4(ObjectToWorld(position), 1.0); }
vec3 ObjectToWorldNormal(vec3 normal) { return normalize(normal * mat3(engine_WorldToObject)); }

float LinearEyeDepth(float depthSample) {
  float near = engine_ProjectionParams.x, far = engine_ProjectionParams.y;
  return engine_ProjectionParams.z > 0.5 ? mix(near, far, depthSample) : near * far / mix(far, near, depthSample);
}

vec3 ApplyFog(vec3 color, float range) {
  float mode = engine_FogParams.w;
  if (mode < 0.5) return color;
  float thickness = range * engine_FogParams.z;
  float clear = mode < 1.5 ? (engine_FogParams.y - range) / max(engine_FogParams.y - engine_FogParams.x, 1e-4)
                           : exp(mode < 2.5 ? -thickness : -thickness * thickness);
  return mix(engine_FogColor.rgb, color, clamp(clear, 0.0, 1.0));
}

#ifdef VERTEX
// Passes that draw the same mesh must agree on its depth.
invariant gl_Position;
#ifdef SKINNED
layout(location = 6) in vec4 engine_BoneIndices;
layout(location = 7) in vec4 engine_BoneWeights;
layout(std140) uniform engine_Bones { mat4 engine_Pose[256]; };
uniform vec4 engine_BoneMask;
#endif

void engine_Main();

void main() {
  in_Position = engine_Position;
  in_Normal = engine_Normal;
  in_Tangent = engine_Tangent;
#ifdef SKINNED
  vec4 weights = engine_BoneWeights * engine_BoneMask;
  float total = dot(weights, vec4(1.0));
  if (total > 0.0) {
    ivec4 bones = ivec4(engine_BoneIndices);
    mat4 skin = (engine_Pose[bones.x] * weights.x + engine_Pose[bones.y] * weights.y +
                 engine_Pose[bones.z] * weights.z + engine_Pose[bones.w] * weights.w) / total;
    in_Position = (skin * vec4(in_Position, 1.0)).xyz;
    in_Normal = mat3(skin) * in_Normal;
    in_Tangent.xyz = mat3(skin) * in_Tangent.xyz;
  }
#endif
  engine_Main();
}
#define main engine_Main
#endif

#endif
