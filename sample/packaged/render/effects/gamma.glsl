// Light adds up in linear space, and pictures are stored in gamma space.

vec3 ToLinear(vec3 color) { return pow(max(color, 0.0), vec3(2.2)); }
vec3 ToGamma(vec3 color) { return pow(max(color, 0.0), vec3(1.0 / 2.2)); }
