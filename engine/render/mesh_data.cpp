#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace engine {
namespace {
constexpr float kTau = 6.28318530718f;

// Corners come counter-clockwise as seen from the front, starting where uv is (0, 0); the index
// order below reverses them. Passing them the other way round would turn the face away from its
// normal n.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  // Clockwise seen from the front: the engine's front faces, as for a
  // left-handed view with +z forward.
  for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

// A fan around `center` at height y facing `up` (+1) or down (-1).
void AddCap(MeshData& m, float y, float radius, int segments, float up) {
  const auto center = static_cast<uint32_t>(m.vertices.size());
  const Vec3 n{0, up, 0};
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  // The rim has segments + 1 vertices, the last on top of the first, so the index loop needs no
  // wrap-around. A 32-segment cap has 34 vertices and 96 indices.
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(a), s = std::sin(a);
    m.vertices.push_back({{c * radius, y, s * radius}, n, {0.5f + c * 0.5f, 0.5f + s * 0.5f}});
  }
  for (int i = 0; i < segments; ++i) {
    const auto a = center + 1 + static_cast<uint32_t>(i), b = a + 1;
    // Rim angles run from +x towards +z, so the order centre, b, a faces up; swapping a and b
    // makes the same fan face down.
    if (up > 0) {
      m.indices.insert(m.indices.end(), {center, b, a});
    } else {
      m.indices.insert(m.indices.end(), {center, a, b});
    }
  }
}

// A static inside the function is created on first call, which makes the registry usable even from
// the initialisers of other files.
std::map<std::string, std::shared_ptr<const MeshData>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> meshes;
  return meshes;
}
uint64_t& Version() {
  static uint64_t v = 1;
  return v;
}

std::shared_ptr<const MeshData> Shared(MeshData m) {
  m.ComputeBounds();
  return std::make_shared<const MeshData>(std::move(m));
}

// A shape of the library with the versions it may be drawn with when small.
std::shared_ptr<const MeshData> Shared(MeshData m, std::vector<MeshData> coarser) {
  for (MeshData& c : coarser) m.coarser.push_back(Shared(std::move(c)));
  return Shared(std::move(m));
}

// How far the chords of a circle of radius 0.5 cut into it when `segments`
// of them go round.
float ChordError(int segments) { return 0.5f * (1 - std::cos(kTau * 0.5f / static_cast<float>(segments))); }

// A coarser version of a round shape, widened until its outline holds as
// much as the full one's: drawn small, an inscribed outline with fewer
// sides would make a ball look smaller. `sides` go once round its outline,
// `fullSides` round the full shape's; a sphere is widened upwards too.
MeshData Widened(MeshData m, int sides, int fullSides, bool upwards) {
  const auto area = [](int n) { return static_cast<float>(n) * std::sin(kTau / static_cast<float>(n)); };
  const float k = std::sqrt(area(fullSides) / area(sides));
  for (MeshVertex& v : m.vertices) {
    v.position.x *= k;
    v.position.z *= k;
    if (upwards) v.position.y *= k;
  }
  m.outlineError = 0.5f * std::max(k - 1, 1 - k * std::cos(kTau * 0.5f / static_cast<float>(sides)));
  return m;
}
}  // namespace

void MeshData::ComputeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0);
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh that
  // lies away from it.
  boundsMin = boundsMax = vertices[0].position;
  for (const auto& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

// Distance from center() to the farthest vertex, which can be less than half the diagonal of the
// bounds. Squares are compared so that one root is enough; an empty mesh gives 0. For the unit box
// it is the root of 0.75, about 0.87.
float MeshData::radius() const {
  const Vec3 c = center();
  float r2 = 0;
  for (const auto& v : vertices) {
    const Vec3 d = v.position - c;
    r2 = std::max(r2, glm::dot(d, d));
  }
  return std::sqrt(r2);
}

MeshData MakeBox() {
  MeshData m;
  m.closed = true;
  const float h = 0.5f;
  // +x, -x, +y, -y, +z, -z
  AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
  AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
  return m;
}

MeshData MakePlane() {
  MeshData m;
  AddQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
  return m;
}

MeshData MakeQuad() {
  MeshData m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  return m;
}

MeshData MakeDisc(int segments) {
  MeshData m;
  AddCap(m, 0, 0.5f, std::max(segments, 3), 1);
  return m;
}

MeshData MakeCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  m.closed = true;
  const float r = 0.5f;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(u * kTau), s = std::sin(u * kTau);
    m.vertices.push_back({{c * r, -1, s * r}, {c, 0, s}, {u, 0}});
    m.vertices.push_back({{c * r, 1, s * r}, {c, 0, s}, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    const auto a = static_cast<uint32_t>(i * 2);
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  AddCap(m, 1, r, segments, 1);
  AddCap(m, -1, r, segments, -1);
  m.outlineError = ChordError(segments);
  return m;
}

MeshData MakeCone(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  m.closed = true;
  const float r = 0.5f;
  // The slant's normal: outwards by the height, upwards by the radius.
  const float len = std::sqrt(1.0f + r * r);
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(u * kTau), s = std::sin(u * kTau);
    const Vec3 n{c / len, r / len, s / len};
    m.vertices.push_back({{c * r, -0.5f, s * r}, n, {u, 0}});
    m.vertices.push_back({{0, 0.5f, 0}, n, {u, 1}});
  }
  // One triangle per side: the apex is a point, so each side's second
  // triangle would have no area.
  for (int i = 0; i < segments; ++i) {
    const auto a = static_cast<uint32_t>(i * 2);
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2});
  }
  AddCap(m, -0.5f, r, segments, -1);
  m.outlineError = ChordError(segments);
  return m;
}

MeshData MakeSphere(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  MeshData m;
  m.closed = true;
  for (int j = 0; j <= rings; ++j) {
    const float v = static_cast<float>(j) / static_cast<float>(rings);
    const float phi = v * kTau * 0.5f;
    for (int i = 0; i <= segments; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      const Vec3 n{std::sin(phi) * std::cos(u * kTau), -std::cos(phi), std::sin(phi) * std::sin(u * kTau)};
      m.vertices.push_back({n * 0.5f, n, {u, v}});
    }
  }
  // The first and last rows meet at the poles, where one triangle of each
  // quad has no area and is left out.
  const auto row = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i), b = a + row;
      if (j > 0) m.indices.insert(m.indices.end(), {a, b, a + 1});
      if (j < rings - 1) m.indices.insert(m.indices.end(), {a + 1, b, b + 1});
    }
  }
  // Rings cover half a turn each way from pole to pole.
  m.outlineError = std::max(ChordError(segments), ChordError(rings * 2));
  return m;
}

// The inner edge has radius 1, not 0.5 as in the disc, and the outer edge 1 + width, so scaling
// the ring by a hole's radius puts its inner edge on the rim. uv.y is 0 inside and 1 outside.
MeshData MakeRing(float width, int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(u * kTau), s = std::sin(u * kTau);
    m.vertices.push_back({{c, 0, s}, {0, 1, 0}, {u, 0}});
    m.vertices.push_back({{c * (1 + width), 0, s * (1 + width)}, {0, 1, 0}, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    const auto a = static_cast<uint32_t>(i * 2);
    m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return m;
}

// An open shaft of radius 1 and depth 1 below the ground, seen from within: the wall normals point
// to the axis and the winding matches them.
MeshData MakePit(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(u * kTau), s = std::sin(u * kTau);
    // uv.y is the depth fraction: 0 at the ground, 1 at the floor.
    m.vertices.push_back({{c, 0, s}, {-c, 0, -s}, {u, 0}});
    m.vertices.push_back({{c, -1, s}, {-c, 0, -s}, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    const auto a = static_cast<uint32_t>(i * 2);
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  const auto floor = m.vertices.size();
  AddCap(m, -1, 1, segments, 1);
  // AddCap lays a flat picture over the floor; this replaces it so that uv.y means depth here as
  // well, with 1 on the whole floor.
  for (size_t i = floor; i < m.vertices.size(); ++i) m.vertices[i].uv = {0, 1};
  return m;
}

std::shared_ptr<const MeshData> MeshLibrary::Find(std::string_view name) {
  auto& reg = Registry();
  if (reg.empty()) {
    reg.emplace("box", Shared(MakeBox()));
    reg.emplace("plane", Shared(MakePlane()));
    reg.emplace("quad", Shared(MakeQuad()));
    reg.emplace("disc", Shared(MakeDisc(32)));
    const auto roundSides = [](std::initializer_list<int> sides, int full, MeshData (*make)(int)) {
      std::vector<MeshData> out;
      for (const int n : sides) out.push_back(Widened(make(n), n, full, false));
      return out;
    };
    reg.emplace("cylinder", Shared(MakeCylinder(20), roundSides({14, 10, 7}, 20, MakeCylinder)));
    reg.emplace("sphere",
                Shared(MakeSphere(16, 10), {Widened(MakeSphere(12, 8), 12, 16, true), Widened(MakeSphere(8, 5), 8, 16, true),
                                            Widened(MakeSphere(6, 4), 6, 16, true)}));
    reg.emplace("cone", Shared(MakeCone(20), roundSides({14, 10, 7}, 20, MakeCone)));
  }
  auto it = reg.find(name);
  return it == reg.end() ? nullptr : it->second;
}

void MeshLibrary::Register(const std::string& name, MeshData mesh) {
  // Were the map to get its first entry from here, Find would no longer see it empty and would
  // never add the built-in shapes.
  Find("box");  // the built-in shapes first, so a registration can replace one
  Registry().insert_or_assign(name, Shared(std::move(mesh)));
  ++Version();
}

uint64_t MeshLibrary::version() { return Version(); }

}  // namespace engine
