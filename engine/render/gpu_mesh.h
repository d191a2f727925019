#pragma once

#include <memory>
#include <vector>

#include "engine/render/gl_objects.h"
#include "engine/render/mesh_data.h"

namespace engine::gl {

// Per-instance data of instanced draws: placement and colour.
struct Instance {
  Mat4 model;
  Vec4 color;
};

// A mesh in GPU buffers. Instanced draws point attributes 3-6 (model
// matrix) and 7 (colour) at a run of Instances in a shared buffer.
class GpuMesh {
 public:
  // Uploads the coarser versions of the mesh too.
  static std::unique_ptr<GpuMesh> Upload(const MeshData& mesh);

  // The coarsest version whose outline lies at most `slack` (local units)
  // inside the true shape; this mesh when none is coarse enough.
  const GpuMesh& Within(float slack) const;

  void BindInstances(GLuint instanceBuffer, size_t firstInstance) const;
  void DrawInstanced(int count) const;

  Vec3 center() const { return center_; }
  float radius() const { return radius_; }
  Vec3 extents() const { return extents_; }  // half sizes of the local bounds
  bool closed() const { return closed_; }
  int triangles() const { return indexCount_ / 3; }

 private:
  VertexArray vao_;
  Buffer vertices_;
  Buffer indices_;
  GLsizei indexCount_ = 0;
  Vec3 center_{0, 0, 0};
  float radius_ = 0;
  Vec3 extents_{0, 0, 0};
  bool closed_ = false;
  float outlineError_ = 0;
  std::vector<std::unique_ptr<GpuMesh>> coarser_;  // finest first
};

}  // namespace engine::gl
