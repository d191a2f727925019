// Depth from the light, for the shadow map; also the hole openings' stencil mask.
@vertex
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * (i_model * vec4(a_position, 1.0)); }
@fragment
out vec4 o_color;
void main() { o_color = vec4(0.0); }
