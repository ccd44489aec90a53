// The fragment stage's rain, from the globals of the scene's rain setting, which are zero while it is dry: rings of
// drops on what faces the sky, and water that runs down what does not.
uniform vec4 _RainWaterSpeed;
uniform float _RainRuningBump, _RainWaterDensity, _RippleIntensity, _RippleFrequency, _RippleDensity;
uniform sampler2D _RuningRainBumpMap, _RippleTex;

// The ripple texture holds, for each texel, the drop that it belongs to: red, how far from it the texel lies as a share
// of the drop's widest ring; green, when in the period the drop falls; blue and alpha, the way from the drop, from
// 0..1 to -1..1. A tile of it covers 1 / _RippleDensity metres. Gives the slope of the surface across x and z, and in z
// how far a crest lifts it, from -1 to 1.
vec3 RainRipples(vec2 place) {
  vec4 drop = texture(_RippleTex, place * _RippleDensity);
  float age = fract(engine_Time.y * _RippleFrequency + drop.g);
  // A thin crest and trough that widen with the drop's age and fade as they go.
  float behind = (drop.r - age) * 6.0;
  float wave = step(abs(behind), 1.0) * (1.0 - age) * (1.0 - drop.r);
  vec2 away = drop.ba * 2.0 - 1.0;
  return vec3(away * cos(behind * 3.1415927) * wave, sin(behind * 3.1415927) * wave);
}

// The running water's map holds streaks in green, and their slope across them in red, from 0..1 to -1..1. Two layers
// of it run down at the speeds of _RainWaterSpeed's x and y, with its z and w as their tiles per ten metres. Gives the
// slope across the surface and how wet a streak makes it.
vec2 RunningWater(vec3 position, vec3 normal) {
  vec2 acrossXZ = normal.xz / max(length(normal.xz), 1e-4);
  float across = dot(position.xz, vec2(-acrossXZ.y, acrossXZ.x));
  vec2 tiles = _RainWaterSpeed.zw * 0.1, flow = _RainWaterSpeed.xy * engine_Time.y * 0.25;
  vec4 first = texture(_RuningRainBumpMap, vec2(across, position.y + flow.x) * tiles.x);
  vec4 second = texture(_RuningRainBumpMap, vec2(across + 0.37, position.y + flow.y) * tiles.y);
  return vec2(first.r + second.r - 1.0, max(first.g, second.g));
}
