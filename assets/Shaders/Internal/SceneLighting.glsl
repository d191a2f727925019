// Lighting shared by the lit scene shaders: one directional light with a
// shadow map, a sky-tinted ambient term and distance fog. The renderer
// builds a variant per case (SHADOWS, SOFT_SHADOWS, TEXTURE, FOG,
// SEE_THROUGH) instead of branching: a software GL runs both sides of a branch.
in vec3 v_normal;
flat in vec4 v_color;
#ifdef TEXTURE
in vec2 v_uv;
uniform sampler2D u_mainTex;
#endif
#if defined(FOG) || defined(SEE_THROUGH)
in vec3 v_world;
uniform vec3 u_cameraPos;
#endif
#ifdef FOG
uniform vec4 u_fogColor;
uniform vec2 u_fogRange;  // start, end
#endif
#ifdef SHADOWS
in vec3 v_shadowPos;  // in the map: the sun's projection is orthographic
uniform sampler2DShadow u_shadowMap;  // outside the map reads as lit
uniform vec2 u_shadowTexel;
uniform float u_shadowStrength;
#endif

uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_exposure;  // keeps a sunlit top face near its own colour

float Shadow() {
#ifdef SHADOWS
  vec3 p = vec3(v_shadowPos.xy, min(v_shadowPos.z, 1.0));
#ifdef SOFT_SHADOWS
  // Four filtered taps (each compares 2x2 texels) blur the edge over about two texels.
  vec2 d = u_shadowTexel * 0.7;
  float lit = texture(u_shadowMap, p + vec3(-d.x, -d.y, 0.0));
  lit += texture(u_shadowMap, p + vec3(d.x, -d.y, 0.0));
  lit += texture(u_shadowMap, p + vec3(-d.x, d.y, 0.0));
  lit += texture(u_shadowMap, p + vec3(d.x, d.y, 0.0));
  lit *= 0.25;
#else
  // One filtered tap: an edge one texel wide, the most a software GL affords.
  float lit = texture(u_shadowMap, p);
#endif
  // Fade out towards the edge of the shadowed area instead of a hard line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
  return 1.0 - (1.0 - lit) * u_shadowStrength * fade;
#else
  return 1.0;
#endif
}

#ifdef SEE_THROUGH
uniform vec4 u_seeThrough;         // the way from the camera to the window's point, cos of its half angle
uniform float u_seeThroughReach;  // how far that point is
// A building in the way of the player's view opens in a round window about
// the hole, its edge stippled; the rest of it stays as it is.
void SeeThrough() {
  vec3 way = v_world - u_cameraPos;
  float along = length(way);
  float open = smoothstep(u_seeThrough.w, mix(u_seeThrough.w, 1.0, 0.35), dot(way / along, u_seeThrough.xyz));
  float stipple = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  if (along < u_seeThroughReach && open > stipple) discard;
}
#endif

// Every lit shader starts from its albedo: a see-through surface is cut here.
vec4 Albedo() {
#ifdef SEE_THROUGH
  SeeThrough();
#endif
#ifdef TEXTURE
  return v_color * texture(u_mainTex, v_uv);
#else
  return v_color;
#endif
}

vec3 Lit(vec3 albedo) {
  vec3 n = normalize(v_normal) * (gl_FrontFacing ? 1.0 : -1.0);
  float diffuse = max(dot(n, u_lightDir), 0.0);
  // Faces turned to the sky get a little more ambient light than the sides.
  vec3 ambient = u_ambient * (0.82 + 0.18 * n.y);
  vec3 light = ambient + u_lightColor * (diffuse * Shadow());
  return albedo * light * u_exposure;
}

vec3 Fog(vec3 c) {
#ifdef FOG
  float d = distance(v_world, u_cameraPos);
  float f = clamp((d - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 1e-3), 0.0, 1.0);
  return mix(c, u_fogColor.rgb, f * u_fogColor.a);
#else
  return c;
#endif
}
