// View-space normal (xyz, 0..1) and linear depth (w, 0..1 of the far plane)
// for effects that read the scene's shape.
@vertex
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in mat4 i_model;
uniform mat4 u_viewProj;
uniform mat4 u_view;
out vec3 v_normal;
out float v_depth;
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  v_normal = mat3(u_view) * normalize(mat3(i_model) * a_normal);
  v_depth = (u_view * world).z;
  gl_Position = u_viewProj * world;
}
@fragment
in vec3 v_normal;
in float v_depth;
uniform float u_far;
out vec4 o_color;
void main() { o_color = vec4(normalize(v_normal) * 0.5 + 0.5, clamp(v_depth / u_far, 0.0, 1.0)); }
