// For both stages of a pass that covers its target with "_MainTex". It is the whole vertex stage.

varying vec2 uv;

#ifdef VERTEX
void main() {
  uv = in_Uv0.xy;
  gl_Position = ObjectToClip(in_Position);
}
#else
uniform sampler2D _MainTex;
#endif
