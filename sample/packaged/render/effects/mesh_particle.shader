// For mesh particles: the mesh in the tint that its renderer writes for the moment of its life, blended by its alpha.
@shader "Tavrine/MeshParticle"
@queue Transparent
@property _Color color 1 1 1 1
@property _VertColor color 1 1 1 1

@pass "Forward"
@tag Forward
@cull Off
@zwrite Off
@blend SrcAlpha OneMinusSrcAlpha Zero One
@common
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
uniform vec4 _Color, _VertColor;

void main() { fragColor = _Color * _VertColor; }
