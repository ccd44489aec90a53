// Prints on the ground. A vertex's second texture coordinates are its print's end, in seconds since the scene was
// loaded, and how long it fades out before that; a slot that never held a print has neither and draws nothing.
@shader "Tavrine/Footprint"
@queue Transparent-100
@property _MainTex texture white
@property _Color color 1 1 1 1

@pass "Forward"
@tag Forward
@blend SrcAlpha OneMinusSrcAlpha
@zwrite Off
@common
varying vec3 worldPosition;
varying vec2 uv;
varying float shown;
@vertex
void main() {
  worldPosition = ObjectToWorld(in_Position);
  uv = in_Uv0.xy;
  shown = clamp((in_Uv1.x - engine_TimeSinceLoad) / max(in_Uv1.y, 1e-4), 0.0, 1.0);
  gl_Position = engine_ViewProjection * vec4(worldPosition, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 color = texture(_MainTex, uv) * _Color;
  fragColor = vec4(ApplyFog(color.rgb, distance(worldPosition, engine_CameraPosition)), color.a * shown);
}
