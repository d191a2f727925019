// Offices and towers: bands of glass between thin floor slabs, split by mullions.
@vertex
@include City/FacadeVertex
@fragment
@include Internal/SceneLighting
@include City/Facade
out vec4 o_color;
void main() {
  vec3 wall = Albedo().rgb;
  float w = Windows(1.8, 3.6, vec2(0.86, 0.62), 1.2);
  vec3 glass = mix(Glass(wall), wall * 0.55 + vec3(0.05, 0.08, 0.12), 0.45);
  vec3 albedo = mix(Roof(wall), glass, w);
  o_color = vec4(Fog(Lit(albedo)), 1.0);
}
