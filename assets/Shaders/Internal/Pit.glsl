// The inside of a hole: walls that darken with depth to the floor colour,
// with a hint of the rim's colour near the top.
@vertex
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;
uniform mat4 u_viewProj;
out float v_depth;
void main() {
  v_depth = a_uv.y;
  gl_Position = u_viewProj * (i_model * vec4(a_position, 1.0));
}
@fragment
in float v_depth;
uniform vec4 u_pitColor;
uniform vec4 u_rimColor;
out vec4 o_color;
void main() {
  float top = pow(1.0 - clamp(v_depth * 2.5, 0.0, 1.0), 2.0);
  vec3 wall = mix(u_pitColor.rgb, u_rimColor.rgb * 0.35 + u_pitColor.rgb, top * 0.5);
  o_color = vec4(wall, 1.0);
}
