// The picture in shades of grey.
@shader "Game/PostEffect/Grey"
// How much of the colour is taken away.
@property _GreyAmount float 1

@pass "Grey"
@cull Off
@ztest Always
@zwrite Off
@common
#include "/packaged/render/fullscreen.glsl"
@fragment
uniform float _GreyAmount;

void main() {
  vec4 color = texture(_MainTex, uv);
  float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(color.rgb, vec3(grey), _GreyAmount), color.a);
}
