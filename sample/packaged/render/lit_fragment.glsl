// The fragment stage of the standard surface's colour passes.
#include "lighting.glsl"

uniform float _Metallic, _Smoothness;
uniform vec4 _EmissionColor;

void main() {
  vec4 base = BaseColor();
  Surface surface = Surface(worldPosition, normalize(worldNormal), base.rgb, _Metallic, _Smoothness, uv.zw);
  fragColor = FinishColor(Shade(surface) + _EmissionColor.rgb, base.a);
}
