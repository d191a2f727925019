#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A convex outline on the ground (x/z in world units) over a height range.
struct NavFootprint {
  std::vector<Vec2> outline;  // convex, any winding
  float minY = -1;
  float maxY = 1;
  int area = 0;  // for marked areas: 1 … 15
};

// What a navigation mesh is built from: a flat rectangle of walkable ground
// minus the footprints of obstacles, with parts of it marked as other areas.
struct NavMeshSource {
  Vec2 min{0, 0};  // corner of the ground on x/z
  Vec2 max{0, 0};
  float groundY = 0;
  std::vector<NavFootprint> obstacles;
  std::vector<NavFootprint> areas;  // applied in order: a later one wins
};

struct NavBuildSettings {
  float cellSize = 0.5f;     // on x/z: the mesh follows outlines to about this
  float agentRadius = 0.3f;  // the mesh keeps this far from obstacles
  float agentHeight = 1.8f;
};

// A place on a navigation mesh: a point and the polygon it lies in.
struct NavPoint {
  Vec3 position{0, 0, 0};
  uint64_t polygon = 0;  // 0: not on the mesh
  explicit operator bool() const { return polygon != 0; }
};

// Areas an agent may walk, as bits: area 0 is the plain ground.
constexpr uint32_t kAllNavAreas = 0xFFFFu;

// A navigation mesh built by Recast, queried through Detour. Read-only once
// built, so queries need no locking on the main thread.
class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Nothing, with `error` saying why, when the source holds no walkable ground.
  static std::unique_ptr<NavMesh> Build(const NavMeshSource& source, const NavBuildSettings& settings,
                                        std::string& error);

  // The nearest point of the mesh within `reach` (x/z) of `near`, on an area
  // of `areaMask`; empty when there is none.
  NavPoint FindNearest(const Vec3& near, float reach, uint32_t areaMask = kAllNavAreas) const;
  // Moves from `from` towards `target` along the surface: blocked by the
  // mesh's edges, sliding along them, never leaving it.
  NavPoint MoveAlongSurface(const NavPoint& from, const Vec3& target, uint32_t areaMask = kAllNavAreas) const;
  // `p` lies over a polygon of the mesh (x/z) of an area of `areaMask`.
  bool Contains(const Vec3& p, uint32_t areaMask = kAllNavAreas) const;
  // The area of the polygon under `p`, or -1 off the mesh.
  int AreaAt(const Vec3& p) const;

  int polygonCount() const { return polygonCount_; }
  float buildMilliseconds() const { return buildMs_; }

 private:
  struct Detour;
  NavMesh();
  std::unique_ptr<Detour> detour_;
  int polygonCount_ = 0;
  float buildMs_ = 0;
};

}  // namespace engine
