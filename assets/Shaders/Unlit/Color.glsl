// Flat colour (times texture), no light: signs, effects, glowing parts.
@vertex
@include Internal/SceneVertex
@fragment
@include Internal/SceneLighting
out vec4 o_color;
void main() {
  vec4 albedo = Albedo();
  o_color = vec4(Fog(albedo.rgb), 1.0);
}
