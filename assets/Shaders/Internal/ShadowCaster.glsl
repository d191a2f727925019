// Depth from the light, for the shadow map; also the hole openings' stencil
// mask. No colour is written, so the rasteriser only tests and writes depth.
@vertex
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * (i_model * vec4(a_position, 1.0)); }
@fragment
void main() {}
