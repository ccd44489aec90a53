// Lights a surface in the fragment stage. A pass declares those of these keywords that it wants to follow:
//   _MAIN_LIGHT_SHADOWS _MAIN_LIGHT_SHADOWS_SCREEN _MAIN_LIGHT_SHADOWS_CASCADE _SHADOWS_SOFT
//   _ADDITIONAL_LIGHTS _MIXED_LIGHTING_SUBTRACTIVE LIGHTMAP_ON
// Defining DIFFUSE_ONLY leaves out highlights and reflections.

// While the screen keyword is on, the opaque image has its shadows, and what is drawn over it needs its own.
#if defined(_MAIN_LIGHT_SHADOWS) || defined(_MAIN_LIGHT_SHADOWS_SCREEN)
#define RECEIVES_SHADOWS
#endif
#include "shadows.glsl"

uniform vec4 _MainLightDirection, _MainLightColor;
uniform vec4 _AdditionalLightsColor[32], _AdditionalLightsPosition[32], _AdditionalLightsAttenuation[32];
uniform vec4 _GlossyEnvironmentColor, _SubtractiveShadowColor;
uniform vec4 engine_ObjectParams, engine_LightIndices[2];
uniform vec4 engine_SHAr, engine_SHAg, engine_SHAb, engine_SHBr, engine_SHBg, engine_SHBb, engine_SHC;
uniform sampler2D engine_Lightmap;
uniform samplerCube engine_ReflectionCube;

struct Surface {
  vec3 position, normal, albedo;
  float metallic, smoothness;
  vec2 lightmapUv;
};

// What the reflection of every light has in common.
struct Shading {
  vec3 normal, toCamera, diffuse, specular;
  float roughness;
};

vec3 ProbeLight(vec3 normal) {
  vec4 linear = vec4(normal, 1.0), square = normal.xyzz * normal.yzzx;
  vec3 light = vec3(dot(engine_SHAr, linear), dot(engine_SHAg, linear), dot(engine_SHAb, linear)) +
               vec3(dot(engine_SHBr, square), dot(engine_SHBg, square), dot(engine_SHBb, square)) +
               engine_SHC.rgb * (normal.x * normal.x - normal.y * normal.y);
  return max(light, 0.0);
}

// Lambert, and a GGX highlight with the Kelemen visibility term.
vec3 DirectLight(Shading shading, vec3 toLight, vec3 color) {
  vec3 reflected = shading.diffuse;
#ifndef DIFFUSE_ONLY
  vec3 halfway = toLight + shading.toCamera;
  halfway *= inversesqrt(max(dot(halfway, halfway), 1e-8));
  float alignment = max(dot(shading.normal, halfway), 0.0), incidence = dot(toLight, halfway);
  float spread = shading.roughness * shading.roughness;
  float lobe = alignment * alignment * (spread - 1.0) + 1.00001;
  reflected += shading.specular * min(spread / (4.0 * lobe * lobe * max(incidence * incidence, 0.1)), 100.0);
#endif
  return reflected * color * max(dot(shading.normal, toLight), 0.0);
}

vec3 AdditionalLights(Shading shading, vec3 position) {
  vec3 sum = vec3(0.0);
  for (int slot = 0; slot < int(engine_ObjectParams.x); ++slot) {
    int index = int(engine_LightIndices[slot / 4][slot % 4]);
    // A direction has w 0, and does not fade.
    vec4 light = _AdditionalLightsPosition[index];
    vec3 toLight = light.xyz - position * light.w;
    float away = max(length(toLight), 1e-4);
    float fade = 1.0 - light.w * min(away / max(_AdditionalLightsAttenuation[index].x, 1e-4), 1.0);
    sum += DirectLight(shading, toLight / away, _AdditionalLightsColor[index].rgb * fade * fade);
  }
  return sum;
}

vec3 Reflection(Shading shading, float smoothness) {
  const float kBlurLevels = 6.0;
  vec3 environment = _GlossyEnvironmentColor.rgb;
  if (engine_ObjectParams.w > 0.0) {
    vec3 direction = reflect(-shading.toCamera, shading.normal);
    environment = textureLod(engine_ReflectionCube, direction, (1.0 - smoothness) * kBlurLevels).rgb *
                  engine_ObjectParams.w;
  }
  float grazing = pow(1.0 - clamp(dot(shading.normal, shading.toCamera), 0.0, 1.0), 5.0);
  return environment * mix(shading.specular, vec3(1.0), grazing * smoothness);
}

vec3 Shade(Surface surface) {
  const float kDielectric = 0.04;
  Shading shading;
  shading.normal = surface.normal;
  shading.toCamera = normalize(engine_CameraPosition - surface.position);
  shading.diffuse = surface.albedo * (1.0 - surface.metallic);
  shading.specular = mix(vec3(kDielectric * surface.smoothness), surface.albedo, surface.metallic);
  shading.roughness = max((1.0 - surface.smoothness) * (1.0 - surface.smoothness), 0.01);
#ifdef DIFFUSE_ONLY
  shading.diffuse = surface.albedo;
#endif

  float shadow = 1.0;
#ifdef RECEIVES_SHADOWS
  if (engine_ObjectParams.z > 0.0) shadow = SampleShadow(surface.position);
#endif
  vec3 mainLight = _MainLightColor.rgb * shadow;

  vec3 ambient;
#ifdef LIGHTMAP_ON
  bool isLightmapped = true;
#else
  bool isLightmapped = engine_ObjectParams.y > 0.0;
#endif
  if (isLightmapped) {
    ambient = texture(engine_Lightmap, surface.lightmapUv).rgb;
#ifdef _MIXED_LIGHTING_SUBTRACTIVE
    // The main light is in the lightmap. Its live shadows take it out again, but never below the shadow colour.
    vec3 blocked = (_MainLightColor.rgb - mainLight) * max(dot(surface.normal, _MainLightDirection.xyz), 0.0);
    ambient = min(ambient, max(ambient - blocked, _SubtractiveShadowColor.rgb));
    mainLight = vec3(0.0);
#endif
  } else {
    ambient = ProbeLight(surface.normal);
  }

  vec3 color = shading.diffuse * ambient + DirectLight(shading, _MainLightDirection.xyz, mainLight);
#ifdef _ADDITIONAL_LIGHTS
  color += AdditionalLights(shading, surface.position);
#endif
#ifndef DIFFUSE_ONLY
  color += Reflection(shading, surface.smoothness);
#endif
  return color;
}
