// Houses, shops and apartments: a wall with rows of windows, one per floor.
@vertex
@include City/FacadeVertex
@fragment
@include Internal/SceneLighting
@include City/Facade
out vec4 o_color;
void main() {
  vec3 wall = Albedo().rgb;
  float w = Windows(2.6, 3.0, vec2(0.5, 0.45), 0.6);
  vec3 albedo = mix(Roof(wall), Glass(wall), w);
  o_color = vec4(Fog(Lit(albedo)), 1.0);
}
