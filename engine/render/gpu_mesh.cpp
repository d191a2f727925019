/*
 * Puts a mesh and its coarser versions into GPU buffers and draws many copies of one in a single
 * call. A drawing pass picks a version with Within, then calls BindInstances and DrawInstanced on
 * that same version, since the draw relies on the vertex array the bind left current.
 */
#include "engine/render/gpu_mesh.h"

#include <algorithm>
#include <cstdint>

namespace engine::gl {

std::unique_ptr<GpuMesh> GpuMesh::Upload(const MeshData& mesh) {
  auto m = std::make_unique<GpuMesh>();
  m->vao_ = MakeVertexArray();
  m->vertices_ = MakeBuffer();
  m->indices_ = MakeBuffer();
  m->indexCount_ = static_cast<GLsizei>(mesh.indices.size());
  m->center_ = mesh.center();
  m->radius_ = mesh.radius();
  m->extents_ = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
  m->closed_ = mesh.closed;
  m->outlineError_ = mesh.outlineError;
  // The bounds hold every version: a coarser one may stand a little wider.
  for (const auto& c : mesh.coarser) {
    // Recursion comes before this mesh's own vertex array is bound, because each Upload ends by
    // unbinding. A radius of 1.00 with a coarser 1.02 becomes 1.02, so culling by the bounds holds
    // for whichever version is drawn.
    m->coarser_.push_back(Upload(*c));
    m->radius_ = std::max(m->radius_, m->coarser_.back()->radius_);
    m->extents_ = glm::max(m->extents_, m->coarser_.back()->extents_);
  }
  // The vertex array records the index buffer binding and the attribute pointers, so it must be
  // bound before them.
  glBindVertexArray(m->vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, m->vertices_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->indices_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  // These advance once per instance instead of per vertex; BindInstances gives them their pointers
  // before each draw.
  for (GLuint i = 3; i <= 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  return m;
}

// Searches from the coarsest end, so the first match is the cheapest. With errors of 0.01 and
// 0.05, a slack of 0.02 gives the first and 0.005 gives this mesh. The reference lasts only as
// long as this mesh.
const GpuMesh& GpuMesh::Within(float slack) const {
  for (auto it = coarser_.rbegin(); it != coarser_.rend(); ++it) {
    if ((*it)->outlineError_ <= slack) return **it;
  }
  return *this;
}

// The draw call has no first-instance argument, so the pointers themselves start at that instance.
// A matrix takes four attributes, one per column, as an attribute holds at most four floats.
void GpuMesh::BindInstances(GLuint instanceBuffer, size_t firstInstance) const {
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
  const size_t base = firstInstance * sizeof(Instance);
  for (GLuint col = 0; col < 4; ++col) {
    glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, model) + col * sizeof(Vec4)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(Instance, color)));
}

void GpuMesh::DrawInstanced(int count) const {
  if (count <= 0 || indexCount_ == 0) return;
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace engine::gl
