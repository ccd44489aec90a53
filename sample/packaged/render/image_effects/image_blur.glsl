// A bell of seven taps of "_MainTex", `stride` apart.
vec4 Blur(vec2 center, vec2 stride) {
  const vec3 weights = vec3(0.2, 0.11, 0.06);
  vec4 sum = 0.26 * texture(_MainTex, center);
  for (int tap = 0; tap < 3; ++tap) {
    vec2 offset = stride * float(tap + 1);
    sum += weights[tap] * (texture(_MainTex, center + offset) + texture(_MainTex, center - offset));
  }
  return sum;
}
