// Lit and see-through: the colour's alpha (times the texture's) is the
// opacity. Drawn after the opaque scene, farthest first.
@blend alpha
@zwrite off
@queue 3000
@vertex
@include Internal/SceneVertex
@fragment
@include Internal/SceneLighting
out vec4 o_color;
void main() {
  vec4 albedo = Albedo();
  o_color = vec4(Fog(Lit(albedo.rgb)), albedo.a);
}
