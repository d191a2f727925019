// Lighting shared by the lit scene shaders: one directional light with a
// soft shadow map, a sky-tinted ambient term and distance fog.
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
in vec4 v_shadowPos;

uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform sampler2DShadow u_shadowMap;
uniform vec2 u_shadowTexel;
uniform float u_softShadows;  // 1: four taps, 0: one
uniform float u_shadowStrength;  // 0 when no shadows are drawn
uniform float u_receiveShadows;
uniform sampler2D u_mainTex;
uniform float u_hasTexture;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec2 u_fogRange;  // start, end; end <= start: no fog
uniform float u_exposure;  // keeps a sunlit top face near its own colour

float ShadowAt(vec3 p) {
  // Each filtered tap compares 2x2 texels. Four taps around the point blur
  // the edge over about two texels; on a software renderer every tap is a
  // whole-screen texture pass, so there one tap (a one-texel edge) is used.
  if (u_softShadows < 0.5) return texture(u_shadowMap, p);
  vec2 d = u_shadowTexel * 0.7;
  float sum = texture(u_shadowMap, p + vec3(-d.x, -d.y, 0.0));
  sum += texture(u_shadowMap, p + vec3(d.x, -d.y, 0.0));
  sum += texture(u_shadowMap, p + vec3(-d.x, d.y, 0.0));
  sum += texture(u_shadowMap, p + vec3(d.x, d.y, 0.0));
  return sum * 0.25;
}

float Shadow(float diffuse) {
  if (u_shadowStrength <= 0.0 || u_receiveShadows < 0.5 || diffuse <= 0.0) return 1.0;
  vec3 p = v_shadowPos.xyz / v_shadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Fade out towards the edge of the shadowed area instead of a hard line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
  return 1.0 - (1.0 - ShadowAt(p)) * u_shadowStrength * fade;
}

vec4 Albedo() {
  vec4 c = v_color;
  if (u_hasTexture > 0.5) c *= texture(u_mainTex, v_uv);
  return c;
}

vec3 Lit(vec3 albedo) {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, u_lightDir), 0.0);
  // Faces turned to the sky get a little more ambient light than the sides.
  vec3 ambient = u_ambient * (0.82 + 0.18 * n.y);
  vec3 light = ambient + u_lightColor * diffuse * Shadow(diffuse);
  return albedo * light * u_exposure;
}

vec3 Fog(vec3 c) {
  if (u_fogRange.y <= u_fogRange.x) return c;
  float d = distance(v_world, u_cameraPos);
  float f = clamp((d - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
  return mix(c, u_fogColor.rgb, f * u_fogColor.a);
}
