// For a projector: lays its picture over the surfaces in its frustum.
@shader "Tavrine/Feature/Projector"
@property _ProjectorTex texture white
@property _ProjectorColor color 0 0 0 0.5

@pass "Project"
@zwrite Off
@offset -1 -1
@blend SrcAlpha OneMinusSrcAlpha Zero One
@common
varying vec4 projected;
@vertex
uniform mat4 _ProjectionMatrix;

void main() {
  projected = _ProjectionMatrix * vec4(ObjectToWorld(in_Position), 1.0);
  gl_Position = ObjectToClip(in_Position);
}
@fragment
uniform sampler2D _ProjectorTex;
uniform vec4 _ProjectorColor;

void main() {
  vec3 place = vec3(projected.xy / projected.w, projected.z);
  fragColor = texture(_ProjectorTex, place.xy) * _ProjectorColor;
  if (place != clamp(place, 0.0, 1.0)) discard;
}
