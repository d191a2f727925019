// Background of cameras that clear to the sky: the background colour at the
// horizon, lighter towards the top of the screen.
@vertex
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
in vec2 v_uv;
uniform vec4 u_color;
out vec4 o_color;
void main() {
  vec3 top = mix(u_color.rgb, vec3(1.0), 0.35);
  o_color = vec4(mix(u_color.rgb, top, clamp(v_uv.y, 0.0, 1.0)), 1.0);
}
