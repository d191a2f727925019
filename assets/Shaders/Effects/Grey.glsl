// Turns the picture grey; _LuminosityAmount 0 leaves it as it is, 1 is fully grey.
@source exact
@vertex
@include Internal/FullScreen
@fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _LuminosityAmount;
out vec4 o_color;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(mix(c.rgb, vec3(l), clamp(_LuminosityAmount, 0.0, 1.0)), c.a);
}
