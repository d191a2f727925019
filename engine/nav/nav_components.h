#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

// The walkable ground of a level: a rectangle centred on this object, minus
// the footprints of the solid box colliders in the obstacle groups, with the
// areas its NavArea descendants mark. Built the first time an agent needs
// it, from the scene as it stands then, so that a level nobody walks in
// costs nothing.
class NavMeshSurface final : public Component {
 public:
  Vec2 size{100, 100};                 // of the ground, on x and z
  std::vector<std::string> obstacles;  // paths below this object
  NavBuildSettings settings;

  // The mesh, built on first use; nothing when it cannot be built (logged once).
  const NavMesh* mesh();
  bool built() const { return mesh_ != nullptr; }
  // What the mesh is built from, as the scene stands now.
  NavMeshSource Collect() const;

 private:
  std::unique_ptr<NavMesh> mesh_;
  bool failed_ = false;
};

// Marks the rectangle `size` (x, z) centred on its object as navigation area
// `area` (1 … 15) of the surface above it; agents choose the areas they walk.
class NavArea final : public Component {
 public:
  int area = 1;
  Vec2 size{1, 1};

  NavFootprint Footprint() const;
};

// Moves its object over the navigation mesh of the surface above it (or the
// first in the world): never off the mesh, sliding along its edges.
class NavMeshAgent final : public Component {
 public:
  uint32_t areaMask = kAllNavAreas;  // bit n: may walk area n
  float reach = 8;                   // how far from the mesh it may be placed and still find it

  // Moves by `offset` (x, z) along the surface; false while the agent is not
  // on a mesh (none built, or none within reach).
  bool Move(const Vec3& offset);
  bool isOnNavMesh() const { return static_cast<bool>(point_); }
  const NavMesh* navMesh();

  void OnEnable() override;

 private:
  NavMeshSurface* Surface();
  Ref<NavMeshSurface> surface_;
  NavPoint point_;
};

void RegisterNavComponents();

}  // namespace engine
