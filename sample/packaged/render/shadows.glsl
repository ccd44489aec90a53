// The main light's shadow map. Keywords: _MAIN_LIGHT_SHADOWS_CASCADE, _SHADOWS_SOFT.

uniform sampler2DShadow _MainLightShadowmapTexture;
uniform mat4 _MainLightWorldToShadow[5];
uniform vec4 _MainLightShadowParams, _MainLightShadowmapSize;
uniform vec4 _CascadeShadowSplitSpheres0, _CascadeShadowSplitSpheres1;
uniform vec4 _CascadeShadowSplitSpheres2, _CascadeShadowSplitSpheres3;
uniform vec4 _CascadeShadowSplitSphereRadii;

bool IsInSphere(vec3 position, vec4 sphere, float squaredRadius) {
  vec3 offset = position - sphere.xyz;
  return dot(offset, offset) < squaredRadius;
}

vec3 WorldToShadow(vec3 position) {
  vec4 point = vec4(position, 1.0);
#ifdef _MAIN_LIGHT_SHADOWS_CASCADE
  vec4 radii = _CascadeShadowSplitSphereRadii;
  int cascade = IsInSphere(position, _CascadeShadowSplitSpheres0, radii.x)   ? 0
                : IsInSphere(position, _CascadeShadowSplitSpheres1, radii.y) ? 1
                : IsInSphere(position, _CascadeShadowSplitSpheres2, radii.z) ? 2
                : IsInSphere(position, _CascadeShadowSplitSpheres3, radii.w) ? 3
                                                                             : 4;
  return (_MainLightWorldToShadow[cascade] * point).xyz;
#else
  return (_MainLightWorldToShadow[0] * point).xyz;
#endif
}

// How much of the main light reaches a point: 1 in the open and beyond the shadow map.
float SampleShadow(vec3 position) {
  vec3 place = WorldToShadow(position);
#ifdef _SHADOWS_SOFT
  // Four filtered comparisons cover three texels each way.
  vec3 offset = vec3(0.5 * _MainLightShadowmapSize.xy, 0.0);
  vec3 across = offset * vec3(1.0, -1.0, 0.0);
  float light = 0.25 * (texture(_MainLightShadowmapTexture, place + offset) +
                        texture(_MainLightShadowmapTexture, place - offset) +
                        texture(_MainLightShadowmapTexture, place + across) +
                        texture(_MainLightShadowmapTexture, place - across));
#else
  float light = texture(_MainLightShadowmapTexture, place);
#endif
  bool isCovered = all(greaterThan(place, vec3(0.0))) && all(lessThan(place, vec3(1.0)));
  return isCovered ? mix(1.0, light, _MainLightShadowParams.x) : 1.0;
}
