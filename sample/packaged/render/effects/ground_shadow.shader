// For a character's projected shadow: darkens the receivers where the projector's texture holds the caster's outline,
// fading out towards the edges of the projector's view.
@shader "Tavrine/Feature/GroundShadow"
@property _ShadowColor color 0.35 0.32 0.42 1

@pass "Receive"
@zwrite Off
@offset -1 -1
@blend DstColor Zero
@common
varying vec4 shadowCoord;
@vertex
uniform mat4 _ProjectionMatrix;

void main() {
  shadowCoord = _ProjectionMatrix * vec4(ObjectToWorld(in_Position), 1.0);
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _ProjectionShadowTexture;
uniform vec4 _ShadowColor;

void main() {
  vec3 place = shadowCoord.xyz / shadowCoord.w * 0.5 + 0.5;
  if (place != clamp(place, 0.0, 1.0)) discard;
  vec2 fromMiddle = abs(place.xy - 0.5) * 2.0;
  float edge = 1.0 - smoothstep(0.7, 1.0, max(fromMiddle.x, fromMiddle.y));
  float shadow = texture(_ProjectionShadowTexture, place.xy).r * edge;
  fragColor = vec4(mix(vec3(1.0), _ShadowColor.rgb, shadow), 1.0);
}
