// For both stages of a pass that adds a shape to a one-channel mask: the alpha of its texture and vertices.

varying vec2 uv;
varying float alpha;

#ifdef VERTEX
void main() {
  uv = in_Uv0.xy;
  alpha = in_Color.a;
  gl_Position = ObjectToClip(in_Position);
}
#else
uniform sampler2D _MainTex;
void main() { fragColor = vec4(texture(_MainTex, uv).a * alpha); }
#endif
