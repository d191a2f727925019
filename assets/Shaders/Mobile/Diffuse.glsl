// The opaque lit shader of the scene: colour times texture, lit by the sun
// with soft shadows.
@vertex
@include Internal/SceneVertex
@fragment
@include Internal/SceneLighting
out vec4 o_color;
void main() {
  vec4 albedo = Albedo();
  o_color = vec4(Fog(Lit(albedo.rgb)), 1.0);
}
