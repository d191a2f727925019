// Vertex stage shared by the lit scene shaders: instanced placement and
// colour, and what the fragment stage's variant needs (defined by the
// renderer): SHADOWS the position in the shadow map, TEXTURE the texture
// coordinate, FOG and SEE_THROUGH the world position.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;

uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec3 u_lightDir;      // towards the light
uniform float u_shadowBias;   // world units along the normal

out vec3 v_normal;
flat out vec4 v_color;
#ifdef TEXTURE
out vec2 v_uv;
#endif
#if defined(FOG) || defined(SEE_THROUGH)
out vec3 v_world;
#endif
#ifdef SHADOWS
out vec3 v_shadowPos;  // the sun's projection is orthographic: no divide needed
#endif

void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  // Box faces keep their direction under any scale; curved shapes are close enough.
  vec3 n = normalize(mat3(i_model) * a_normal);
  v_normal = n;
  v_color = i_color;
#ifdef TEXTURE
  v_uv = a_uv;
#endif
#if defined(FOG) || defined(SEE_THROUGH)
  v_world = world.xyz;
#endif
#ifdef SHADOWS
  float slope = 1.0 - max(dot(n, u_lightDir), 0.0);
  v_shadowPos = (u_shadowMatrix * vec4(world.xyz + n * u_shadowBias * (0.5 + slope), 1.0)).xyz;
#endif
  gl_Position = u_viewProj * world;
}
