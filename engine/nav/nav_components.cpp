/*
 * Ties scene objects to navigation meshes. A surface copies colliders and areas into plain data,
 * has a mesh built from that, normally on a worker thread, and takes over the result when mesh()
 * is first called. An agent looks up a surface and keeps a point on its mesh, which Move advances
 * and writes back to the transform.
 */
#include "engine/nav/nav_components.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero when the points
// are in line. (0,0), (1,0), (0,1) gives 1.
float Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of points on the ground (monotone chain).
std::vector<Vec2> Hull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(),
            [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  std::vector<Vec2> h(p.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The way back builds the other chain. `lower` stops the popping from eating into the chain
  // already finished.
  for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The walk ends on the point it began with, so the last entry is a duplicate.
  h.resize(k - 1);
  return h;
}

// Projects all eight corners, so a tilted box gets the outline of its whole shadow on the ground.
// The bits of i pick the signs: i = 5 is +x, -y, +z.
NavFootprint FootprintOf(const BoxCollider& box) {
  const Vec3 c = box.worldCenter();
  const Vec3 e = box.worldHalfExtents();
  const Quat r = box.transform().rotation();
  NavFootprint f;
  f.minY = 1e30f;
  f.maxY = -1e30f;
  std::vector<Vec2> ground;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = c + r * Vec3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
    ground.emplace_back(corner.x, corner.z);
    f.minY = std::min(f.minY, corner.y);
    f.maxY = std::max(f.maxY, corner.y);
  }
  f.outline = Hull(std::move(ground));
  return f;
}

}  // namespace

// ---- NavMeshSurface ----

NavMeshSource NavMeshSurface::Collect() const {
  NavMeshSource source;
  const Vec3 at = transform().position();
  source.min = {at.x - size.x * 0.5f, at.z - size.y * 0.5f};
  source.max = {at.x + size.x * 0.5f, at.z + size.y * 0.5f};
  source.groundY = at.y;
  for (const std::string& path : obstacles) {
    SceneObject* group = object().FindChild(path);
    if (!group) continue;
    for (const BoxCollider* box : group->GetComponentsInChildren<BoxCollider>()) {
      if (!box->isActiveAndEnabled() || box->isTrigger()) continue;
      // With the ground at 0, a box from 2 to 3 becomes -1 to 3 and so takes in the ground.
      NavFootprint f = FootprintOf(*box);
      // Whatever stands on the ground blocks it, however high it starts.
      f.minY = std::min(f.minY, source.groundY) - 1.0f;
      source.obstacles.push_back(std::move(f));
    }
  }
  for (const NavArea* a : object().GetComponentsInChildren<NavArea>()) {
    if (a->isActiveAndEnabled()) source.areas.push_back(a->Footprint());
  }
  return source;
}

void NavMeshSurface::OnStart() { StartBuild(); }

// Does nothing once a mesh, a failure or a running build exists, so later scene changes are not
// picked up.
void NavMeshSurface::StartBuild() {
  if (mesh_ || failed_ || pending_.valid()) return;
  // Collect() runs here on the calling thread, as part of making the lambda. The worker sees only
  // copies and never touches scene objects.
  pending_ = std::async(std::launch::async, [source = Collect(), settings = settings] {
    Built b;
    b.mesh = NavMesh::Build(source, settings, b.error);
    return b;
  });
}

void NavMeshSurface::Adopt(Built built) {
  mesh_ = std::move(built.mesh);
  if (!mesh_) {
    // Remembered so that mesh() neither builds again nor logs again.
    failed_ = true;
    WriteLog(LogSeverity::Error, "navigation mesh of '" + object().name() + "' not built: " + built.error);
  }
}

const NavMesh* NavMeshSurface::mesh() {
  if (mesh_ || failed_) return mesh_.get();
  if (pending_.valid()) {
    // Blocks until the worker is done. get() also empties the future, which turns building()
    // false.
    Adopt(pending_.get());
  } else {
    Built b;
    b.mesh = NavMesh::Build(Collect(), settings, b.error);
    Adopt(std::move(b));
  }
  return mesh_.get();
}

// ---- NavArea ----

NavFootprint NavArea::Footprint() const {
  const Mat4& m = transform().localToWorld();
  NavFootprint f;
  f.area = area;
  // A height range this wide lets the area apply whatever the height of its object.
  f.minY = -1e6f;
  f.maxY = 1e6f;
  for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
    // The full matrix is used, so the object's rotation and scale shape the area too.
    const Vec3 p = Vec3(m * Vec4(corner.x * size.x * 0.5f, 0, corner.y * size.y * 0.5f, 1));
    f.outline.emplace_back(p.x, p.z);
  }
  return f;
}

// ---- NavMeshAgent ----

void NavMeshAgent::OnEnable() { point_ = {}; }

// The cached surface is used until it is gone or being destroyed. A search that finds nothing is
// repeated on the next call.
NavMeshSurface* NavMeshAgent::Surface() {
  if (NavMeshSurface* s = surface_.get(); s && !s->destroying()) return s;
  NavMeshSurface* s = object().GetComponentInParent<NavMeshSurface>();
  if (!s) s = object().world().FindFirst<NavMeshSurface>();
  surface_ = s;
  return s;
}

const NavMesh* NavMeshAgent::navMesh() {
  NavMeshSurface* s = Surface();
  return s ? s->mesh() : nullptr;
}

bool NavMeshAgent::Move(const Vec3& offset) {
  const NavMesh* mesh = navMesh();
  if (!mesh) return false;
  Transform& t = transform();
  const Vec3 here = t.position();
  // Placed anew when something else moved the object (or on first use).
  const bool moved = point_ && (std::abs(point_.position.x - here.x) > 1e-3f ||
                                std::abs(point_.position.z - here.z) > 1e-3f);
  if (!point_ || moved) {
    // On failure point_ stays empty, so the next call searches again from wherever the object then
    // is.
    point_ = mesh->FindNearest(here, reach, areaMask);
    if (!point_) return false;
  }
  // The step starts from the stored point, not the transform, so after a new placement the object
  // also jumps to the mesh. The result is true even when an edge stops the whole step.
  point_ = mesh->MoveAlongSurface(point_, point_.position + offset, areaMask);
  t.SetPosition(point_.position);
  return true;
}

void RegisterNavComponents() {
  ComponentRegistry::Register<NavMeshSurface>("NavMeshSurface", [](NavMeshSurface& s, FieldReader& f) {
    f.Read("size", s.size);
    f.Read("obstacles", s.obstacles);
    f.Read("cellSize", s.settings.cellSize);
    f.Read("agentRadius", s.settings.agentRadius);
    f.Read("agentHeight", s.settings.agentHeight);
  });
  ComponentRegistry::Register<NavArea>("NavArea", [](NavArea& a, FieldReader& f) {
    f.Read("area", a.area);
    f.Read("size", a.size);
    // Area 0 is the unmarked ground, and the mesh has one flag bit for each area up to 15.
    if (a.area < 1 || a.area > 15) f.Fail("area", "expected an area from 1 to 15");
  });
  ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent", [](NavMeshAgent& a, FieldReader& f) {
    int mask = static_cast<int>(a.areaMask);
    f.Read("areaMask", mask);
    // A mask of -1 selects all areas.
    a.areaMask = static_cast<uint32_t>(mask) & kAllNavAreas;
    f.Read("reach", a.reach);
  });
}

}  // namespace engine
