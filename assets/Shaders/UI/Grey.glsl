// A dimmed, colourless UI picture (locked items).
@blend alpha
@zwrite off
@cull off
@vertex
@include Internal/UiVertex
@fragment
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
  vec4 c = texture(_MainTex, v_uv) * v_color;
  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(vec3(l * 0.85), c.a);
}
