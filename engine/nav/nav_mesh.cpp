/*
 * Builds a walkable mesh from a flat rectangle with Recast and answers position queries on it with
 * Detour. Build checks the settings, has BuildPolygons cut the ground into polygons, and packs
 * these into a single Detour tile with a query object. Any failure on the way returns null with a
 * reason in `error`. FindNearest yields the point that MoveAlongSurface needs to start from, and
 * the containment and area checks rest on it too.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

// Recast's objects come from its own allocators; these hand them back.
struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct NavMeshFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

constexpr float kCellHeight = 0.1f;
// The most vertices Detour accepts in one polygon.
constexpr int kMaxVertsPerPoly = 6;
// Areas double as bit numbers in Detour's 16-bit polygon flags, so 15 is the highest.
constexpr int kMaxAreas = 16;
constexpr int kQueryNodes = 2048;
// In cells. Under one cell, so that simplified outlines never cut through
// the band eroded around an obstacle (at its corners it is a cell narrower).
constexpr float kMaxContourError = 0.8f;

// Recast calls the plain ground RC_WALKABLE_AREA; outside it is area 0.
unsigned char ToRecastArea(int area) {
  return area <= 0 ? RC_WALKABLE_AREA : static_cast<unsigned char>(std::min(area, kMaxAreas - 1));
}
// Plain ground turns into area 0 here, which makes bit 0 of an area mask stand for it.
int FromRecastArea(unsigned char area) { return area == RC_WALKABLE_AREA ? 0 : area; }

// A polygon passes when its flag, 1 << area, is in the mask: 0b101 lets areas 0 and 2 through, and
// a mask of 0 lets nothing through.
dtQueryFilter FilterFor(uint32_t areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFFu));
  filter.setExcludeFlags(0);
  return filter;
}

// Gives `area` to the walkable cells inside the outline and between its two heights. The y of an
// outline point is the world's z. Outlines of fewer than three points enclose nothing and are
// skipped.
void Mark(rcContext& ctx, const NavFootprint& f, unsigned char area, rcCompactHeightfield& chf) {
  if (f.outline.size() < 3) return;
  std::vector<float> verts;
  verts.reserve(f.outline.size() * 3);
  for (const Vec2& p : f.outline) verts.insert(verts.end(), {p.x, f.minY, p.y});
  rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(f.outline.size()), f.minY, f.maxY, area, chf);
}

float MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The query holds a plain pointer to the mesh. Members are destroyed in reverse order, so the
// query must stay declared after it.
struct NavMesh::Detour {
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  float cellSize = 0.5f;
};

NavMesh::NavMesh() : detour_(std::make_unique<Detour>()) {}
// Defined here because Detour is a complete type only in this file.
NavMesh::~NavMesh() = default;

namespace {

// Ground minus obstacles, eroded by the agent's radius, cut into polygons.
std::unique_ptr<rcPolyMesh, PolyMeshFree> BuildPolygons(const NavMeshSource& source,
                                                        const NavBuildSettings& s, std::string& error) {
  rcContext ctx(false);
  const float bmin[3] = {source.min.x, source.groundY - 1.0f, source.min.y};
  // The extra unit below and above keeps the ground off the border of the field: ground 0 and
  // height 2 give -1 to 3.
  const float bmax[3] = {source.max.x, source.groundY + 1.0f + s.agentHeight, source.max.y};
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &width, &height);
  // Height and radius round up and climb rounds down, so the grid is never more lenient than the
  // settings. A radius of 0.6 with cells of 0.5 becomes 2 cells.
  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / kCellHeight));
  const int walkableClimb = static_cast<int>(std::floor(0.3f / kCellHeight));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));

  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, s.cellSize, kCellHeight)) {
    error = "out of memory for the height field";
    return nullptr;
  }
  const float y = source.groundY;
  const float ground[18] = {source.min.x, y, source.min.y, source.max.x, y, source.min.y,
                            source.max.x, y, source.max.y, source.min.x, y, source.min.y,
                            source.max.x, y, source.max.y, source.min.x, y, source.max.y};
  // Both triangles are declared walkable directly, so no slope test is needed.
  const unsigned char groundAreas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
  if (!rcRasterizeTriangles(&ctx, ground, groundAreas, 2, *solid, walkableClimb)) {
    error = "the ground could not be rasterised";
    return nullptr;
  }
  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
    error = "out of memory for the compact height field";
    return nullptr;
  }
  // The compact field holds all that the later steps need, so this memory is given back early.
  solid.reset();
  // Where areas overlap, the later one in the list wins. An obstacle overrides any area it covers.
  for (const NavFootprint& a : source.areas) Mark(ctx, a, ToRecastArea(a.area), *chf);
  for (const NavFootprint& o : source.obstacles) Mark(ctx, o, RC_NULL_AREA, *chf);
  // Erosion has to follow the marking, so that the agent's radius is kept from obstacles as well
  // as from the outer edge. Isolated regions under 8 cells are dropped, and those under 20 are
  // merged into a neighbour where possible. The border is 0 because there is just one tile.
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf) || !rcBuildRegionsMonotone(&ctx, *chf, 0, 8, 20)) {
    error = "the walkable regions could not be built";
    return nullptr;
  }
  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  // Wall edges longer than 12 units are split; with cells of 0.5 that is 24 cells.
  const int maxEdge = static_cast<int>(12.0f / s.cellSize);
  if (!contours ||
      !rcBuildContours(&ctx, *chf, kMaxContourError, maxEdge, *contours, RC_CONTOUR_TESS_WALL_EDGES)) {
    error = "the outlines of the walkable regions could not be traced";
    return nullptr;
  }
  std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, kMaxVertsPerPoly, *polys)) {
    error = "the polygons could not be built";
    return nullptr;
  }
  // Obstacles or erosion can use up all the ground. Stopping here means Build never has to deal
  // with an empty mesh.
  if (polys->npolys == 0) {
    error = "no walkable ground is left";
    return nullptr;
  }
  return polys;
}

}  // namespace

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshSource& source, const NavBuildSettings& settings,
                                        std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  // Written as a negated comparison so that NaN is refused too, as in the settings check below.
  if (!(source.max.x > source.min.x && source.max.y > source.min.y)) {
    error = "the ground has no area";
    return nullptr;
  }
  if (!(settings.cellSize > 0.01f) || !(settings.agentRadius >= 0) || !(settings.agentHeight > 0)) {
    error = "cell size, agent radius or agent height out of range";
    return nullptr;
  }
  auto polys = BuildPolygons(source, settings, error);
  if (!polys) return nullptr;

  std::vector<unsigned short> flags(static_cast<size_t>(polys->npolys));
  for (int i = 0; i < polys->npolys; ++i) {
    const int area = FromRecastArea(polys->areas[i]);
    // Rewritten in place, because the tile data is made from this same array. Area 3 is stored as
    // 3 with the flag 8.
    polys->areas[i] = static_cast<unsigned char>(area);
    flags[static_cast<size_t>(i)] = static_cast<unsigned short>(1u << area);
  }
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = flags.data();
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  // Detour takes these in world units, whereas Recast was given cells.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = 0.3f;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = polys->cs;
  params.ch = polys->ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "the polygons do not fit one navigation tile";
    return nullptr;
  }
  auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
  Detour& d = *mesh->detour_;
  d.mesh.reset(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds. Until then it is still ours,
  // hence the dtFree on failure.
  if (!d.mesh || dtStatusFailed(d.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "the navigation tile could not be loaded";
    return nullptr;
  }
  d.query.reset(dtAllocNavMeshQuery());
  if (!d.query || dtStatusFailed(d.query->init(d.mesh.get(), kQueryNodes))) {
    error = "the navigation query could not be set up";
    return nullptr;
  }
  d.cellSize = settings.cellSize;
  mesh->polygonCount_ = polys->npolys;
  mesh->buildMs_ = MillisecondsSince(start);
  return mesh;
}

NavPoint NavMesh::FindNearest(const Vec3& near, float reach, uint32_t areaMask) const {
  const dtQueryFilter filter = FilterFor(areaMask);
  const float center[3] = {near.x, near.y, near.z};
  // These are half sizes of a box, so `reach` applies to x and z separately and a corner lies
  // farther away than that. Height differences up to 4 are accepted whatever the reach.
  const float extents[3] = {std::max(reach, 0.01f), 4.0f, std::max(reach, 0.01f)};
  dtPolyRef ref = 0;
  float nearest[3] = {near.x, near.y, near.z};
  // Detour reports success even when the box holds no matching polygon; only the zero reference
  // tells.
  if (dtStatusFailed(detour_->query->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref)
    return {};
  return {{nearest[0], nearest[1], nearest[2]}, ref};
}

// Walks from polygon to polygon towards the target and slides along edges it may not cross. The
// target's height is ignored. The query keeps search state inside, so calls on one mesh must not
// overlap between threads.
NavPoint NavMesh::MoveAlongSurface(const NavPoint& from, const Vec3& target, uint32_t areaMask) const {
  if (!from) return from;
  const dtQueryFilter filter = FilterFor(areaMask);
  const float start[3] = {from.position.x, from.position.y, from.position.z};
  const float end[3] = {target.x, from.position.y, target.z};
  float result[3];
  dtPolyRef visited[16];
  int count = 0;
  if (dtStatusFailed(detour_->query->moveAlongSurface(static_cast<dtPolyRef>(from.polygon), start, end,
                                                      &filter, result, visited, &count, 16))) {
    // Detour rejects a polygon reference that is not valid in this mesh; the caller then stays
    // where it was.
    return from;
  }
  // The list begins at the start polygon and follows the move, so its last entry goes with the new
  // position and is where the next step starts.
  const dtPolyRef ref = count > 0 ? visited[count - 1] : static_cast<dtPolyRef>(from.polygon);
  float y = result[1];
  // moveAlongSurface does not fit the height to the surface, so it is looked up separately. If
  // that fails, the height from the move stands.
  if (dtStatusSucceed(detour_->query->getPolyHeight(ref, result, &y))) result[1] = y;
  return {{result[0], result[1], result[2]}, ref};
}

namespace {
// True when the found point is within 0.01 of p on the ground, height ignored. For a p above the
// mesh the nearest point has the same x and z; 0.05 beyond an edge the squared distance is 0.0025,
// which is too much.
bool Over(const NavPoint& n, const Vec3& p) {
  const float dx = n.position.x - p.x, dz = n.position.z - p.z;
  return n && dx * dx + dz * dz <= 1e-4f;
}
}  // namespace

bool NavMesh::Contains(const Vec3& p, uint32_t areaMask) const {
  return Over(FindNearest(p, detour_->cellSize, areaMask), p);
}

// Returns -1 off the mesh, 0 on plain ground, otherwise the number of the marked area.
int NavMesh::AreaAt(const Vec3& p) const {
  const NavPoint n = FindNearest(p, detour_->cellSize);
  if (!Over(n, p)) return -1;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  const auto ref = static_cast<dtPolyRef>(n.polygon);
  if (dtStatusFailed(detour_->mesh->getTileAndPolyByRef(ref, &tile, &poly))) return -1;
  return poly->getArea();
}

}  // namespace engine
