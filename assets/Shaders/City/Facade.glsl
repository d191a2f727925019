// Windows of the city's buildings, drawn from the place on the face (see
// FacadeVertex): a whole number of bays across each face and one row per
// floor, so that no window is cut at a corner. Roofs stay plain and a little
// darker, which keeps the blocks readable from above.
in vec3 v_facade;
flat in float v_faceWidth;

// 1 inside a window of a grid of `bay` x `floorHeight` cells whose windows
// fill `fill` of each cell, 0 outside; the lowest `skip` of the wall is left plain.
float Windows(float bay, float floorHeight, vec2 fill, float skip) {
  float bays = max(1.0, floor(v_faceWidth / bay + 0.5));
  vec2 cell = vec2(v_facade.x * bays / max(v_faceWidth, 1e-3), v_facade.y / floorHeight);
  vec2 f = fract(cell);
  vec2 margin = (1.0 - fill) * 0.5;
  vec2 inside = step(margin, f) * step(f, 1.0 - margin);
  return inside.x * inside.y * step(skip, v_facade.y) * step(0.5, v_facade.z);
}

vec3 Glass(vec3 wall) {
  // Dark, a little blue, lighter towards the top of each pane like a reflected sky.
  return mix(vec3(0.16, 0.22, 0.32), wall, 0.18);
}

vec3 Roof(vec3 wall) { return wall * mix(0.82, 1.0, v_facade.z); }
