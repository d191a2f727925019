// Flat colour (times texture) with alpha, no light: sprites and effects in the scene.
@blend alpha
@zwrite off
@cull off
@queue 3000
@vertex
@include Internal/SceneVertex
@fragment
@include Internal/SceneLighting
out vec4 o_color;
void main() {
  vec4 albedo = Albedo();
  o_color = vec4(Fog(albedo.rgb), albedo.a);
}
