// The farthest depth under one texel of a level of that size.
float FarthestUnder(sampler2D source, int level, ivec2 texel, ivec2 size) {
  ivec2 sourceSize = textureSize(source, level);
  ivec2 first = texel * sourceSize / size, end = ((texel + 1) * sourceSize + size - 1) / size;
  float farthest = 0.0;
  for (int y = first.y; y < end.y; ++y) {
    for (int x = first.x; x < end.x; ++x) farthest = max(farthest, texelFetch(source, ivec2(x, y), level).r);
  }
  return farthest;
}
