// Vertex stage of the city's facades: the scene's lit vertex stage plus the
// place of each wall point in world units along its face, so that windows
// keep their size however big the box of the building is drawn.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_color;

uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec3 u_lightDir;
uniform float u_shadowBias;

out vec3 v_normal;
flat out vec4 v_color;
// x: across the face from its left edge, y: up from the ground floor,
// z: 1 on walls, 0 on the roof and the floor.
out vec3 v_facade;
flat out float v_faceWidth;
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
  vec3 n = normalize(mat3(i_model) * a_normal);
  v_normal = n;
  v_color = i_color;
  vec3 size = vec3(length(i_model[0].xyz), length(i_model[1].xyz), length(i_model[2].xyz));
  bool sideX = abs(a_normal.x) > 0.5;
  float width = sideX ? size.z : size.x;
  float across = (sideX ? a_position.z : a_position.x) + 0.5;
  v_facade = vec3(across * width, (a_position.y + 0.5) * size.y, 1.0 - abs(a_normal.y));
  v_faceWidth = width;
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
