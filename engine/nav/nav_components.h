#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

// The walkable ground of a level: a rectangle centred on this object, minus
// the footprints of the solid box colliders in the obstacle groups, with the
// areas its NavArea descendants mark.
//
// A level that is never switched on never builds its mesh. The first frame
// it is on, the scene is read and the mesh is built on a worker thread; the
// first agent that needs it waits for it (or builds it at once if nothing
// started a build), so every run sees the same mesh at the same moment.
class NavMeshSurface final : public Component {
 public:
  Vec2 size{100, 100};                 // of the ground, on x and z
  std::vector<std::string> obstacles;  // paths below this object
  NavBuildSettings settings;

  // The mesh; nothing when it cannot be built (logged once).
  const NavMesh* mesh();
  bool built() const { return mesh_ != nullptr; }
  bool building() const { return pending_.valid(); }
  // Reads the scene now and builds from it on a worker thread.
  void StartBuild();
  // What the mesh is built from, as the scene stands now.
  NavMeshSource Collect() const;

  void OnStart() override;

 private:
  struct Built {
    std::unique_ptr<NavMesh> mesh;
    std::string error;
  };
  void Adopt(Built built);

  std::unique_ptr<NavMesh> mesh_;
  std::future<Built> pending_;  // joined when the surface goes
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
