#pragma once

// Inside of the renderer, shared by its source files only.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/render_targets.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Camera;
class ImageEffect;
class MeshRenderer;
class UiPass;

namespace render_detail {

// A colour as the shaders take it.
inline Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Six planes (a, b, c, d) facing inwards, from a view-projection matrix.
struct Frustum {
  std::array<Vec4, 6> planes;
  explicit Frustum(const Mat4& viewProj);
  bool Sees(const Vec3& center, float radius) const;
  // Whether a sphere moved along the line from `from` to `to` passes
  // through the frustum (a shadow thrown along the light, for one).
  bool SeesSwept(const Vec3& from, const Vec3& to, float radius) const;
};

// Compile-time cases of the scene shaders (see Internal/SceneLighting).
enum ShaderVariant : uint32_t {
  kVariantShadows = 1,
  kVariantSoftShadows = 2 | 1,
  kVariantTexture = 4,
  kVariantFog = 8,
  kVariantSeeThrough = 16,
};

// Sides of an opening's outline. The cut in the ground, the pit's wall and
// the rim's inner edge share it, so no sliver of ground shows between them.
inline constexpr int kOpeningSegments = 48;

enum ItemFlags : uint8_t {
  kCastShadows = 1,
  kReceiveShadows = 2,
  kGround = 4,
  kDecal = 8,  // drawn over coplanar geometry (hole rims)
  kSeeThrough = 16,
};

// One mesh to draw this frame.
struct DrawItem {
  const gl::GpuMesh* mesh = nullptr;  // what the pass under way draws
  // A renderer's own mesh: each pass draws it, or a coarser version of it
  // where it is too small in that pass's picture for the difference to show.
  const gl::GpuMesh* full = nullptr;
  gl::ProgramSet* program = nullptr;
  GLuint texture = 0;  // 0: none
  int queue = 2000;
  uint32_t layerBit = 1;
  uint8_t flags = 0;
  Mat4 model{1.0f};
  Vec4 color{1, 1, 1, 1};
  Vec3 center{0, 0, 0};  // world bounding sphere
  float radius = 0;
  float scale = 1;        // the model's largest stretch along an axis
  Vec3 extents{0, 0, 0};  // half sizes of the world bounding box around center
  bool transparent() const;
};

// What the renderer made of one mesh renderer, kept while its names, its
// components and its transform stay the same.
struct CachedItem {
  uint32_t index = 0;       // of the renderer's object id
  uint32_t generation = 0;  // of the renderer's object id; another means another renderer
  uint64_t transformVersion = 0;
  size_t components = 0;  // of its object: a ground mark added or removed shows here
  std::string mesh, shader, texture;
  bool drawable = false;  // a mesh and a usable program were found
  DrawItem item;
  int64_t lastFrame = 0;
};

struct HoleItem {
  Vec3 position{0, 0, 0};
  float radius = 0;
  float rimWidth = 0;
  float depth = 0;
  Color rimColor;
  Color pitColor;
  uint32_t layerBit = 1;
  bool seenThrough = false;
};

struct SunLight {
  bool present = false;
  Vec3 towardsLight{0, 1, 0};
  Vec3 color{0, 0, 0};
  bool shadows = false;
  float shadowStrength = 0;
};

// A run of instances drawn in one call.
struct Batch {
  const DrawItem* first = nullptr;
  size_t firstInstance = 0;
  int count = 0;
};

struct CameraView {
  Camera* camera = nullptr;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProj{1.0f};
  Vec3 position{0, 0, 0};
  uint32_t mask = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the camera's viewport, screen pixels
  int fbX = 0, fbY = 0;  // where that viewport starts in the framebuffer drawn into
};

}  // namespace render_detail

struct Renderer::Impl {
  explicit Impl(RendererOptions o);
  ~Impl();

  // Frame
  void Render(World& world, GLuint framebuffer, int x, int y, int width, int height);
  void Gather(World& world);
  // The cache slot of a renderer, looked up again only when it changed; -1
  // when it draws nothing.
  int Resolve(const MeshRenderer& r);
  render_detail::CachedItem& CacheFor(uint32_t index);
  void ForgetGoneRenderers();
  void DrawCamera(render_detail::CameraView& view, GLuint framebuffer, int outX, int outY);
  void Clear(const render_detail::CameraView& view);
  void RunEffects(const render_detail::CameraView& view, const render_detail::CameraView& work,
                  const std::vector<ImageEffect*>& effects, RenderTexture scene, GLuint framebuffer, int outX,
                  int outY);

  // Scene
  void DrawScene(const render_detail::CameraView& view, bool shadowsReady);
  // Whether the camera sees a mesh or an opening (its layers hold any).
  bool SceneUsesDepth(const render_detail::CameraView& view) const;
  bool DrawShadowMap(const render_detail::CameraView& view);
  void DrawDepthNormals(const render_detail::CameraView& view);
  void DrawHoleMasks(const render_detail::CameraView& view, const std::vector<const render_detail::HoleItem*>& holes);
  void DrawPits(const render_detail::CameraView& view, const std::vector<const render_detail::HoleItem*>& holes);
  void DrawHiddenOpenings(const std::vector<const render_detail::HoleItem*>& holes);
  void DrawItems(std::vector<const render_detail::DrawItem*>& items, const render_detail::CameraView& view,
                 bool transparent);
  void DrawBatches(const std::vector<const render_detail::DrawItem*>& items, gl::ProgramSet* overrideProgram);
  GLuint UploadInstances(const std::vector<gl::Instance>& instances);
  void SetSceneUniforms(const gl::Program& p, const render_detail::CameraView& view);
  void DrawSky(const Color& color);

  // Resources
  gl::ProgramSet* ProgramFor(const std::shared_ptr<const Shader>& shader, uint32_t variant = 0);
  gl::ProgramSet* Program(std::string_view name);
  const gl::GpuMesh* Mesh(std::string_view name);
  const gl::GpuMesh* RingMesh(float widthRatio);
  const gl::GpuMesh* OpeningMesh(const std::string& key, MeshData (*make)(int segments));
  GLuint TextureFor(std::string_view path);
  void DrawFullScreen();

  // Device
  void Blit(const RenderTexture& source, const RenderTexture& destination, const EffectMaterial* material,
            int pass);

  RendererOptions options;
  bool softShadows = true;
  bool software = false;
  float renderScale = 1;
  RenderStats stats;
  gl::TextureCache textures;
  gl::TargetPool targets;
  std::map<std::pair<const Shader*, uint32_t>, gl::ProgramSet> programs;
  std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shadersByName;
  std::map<std::string, std::unique_ptr<gl::GpuMesh>, std::less<>> meshes;
  std::map<int, std::unique_ptr<gl::GpuMesh>> rings;
  uint64_t meshVersion = 0;
  std::set<std::string, std::less<>> warned;
  gl::StreamBuffers streams;  // instances and UI vertices of this frame
  gl::VertexArray emptyVao;

  gl::Texture shadowDepth;
  gl::Framebuffer shadowFbo;
  Mat4 shadowMatrix{1.0f};
  float shadowTexelWorld = 0.1f;

  // Mesh renderers as last drawn, in slots; each object index's slot + 1
  // (0: none), and the slots given back.
  std::vector<render_detail::CachedItem> itemCache;
  std::vector<uint32_t> cacheSlots;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> drawnSlots;  // this frame's renderers
  int64_t frame = 0;

  // This frame
  World* world = nullptr;
  std::vector<render_detail::DrawItem*> items;  // in the cache: not copied each frame
  uint32_t layersDrawn = 0, layersReceiving = 0;  // of the items, and of those that take shadows
  std::vector<render_detail::HoleItem> holes;
  render_detail::SunLight sun;
  std::vector<gl::Instance> instanceData;
  // The scene pass being drawn: its view, whether shadows are on, and the
  // programs whose camera uniforms are set.
  const render_detail::CameraView* scenePass = nullptr;
  bool shadowsInPass = false;
  bool inShadowPass = false;  // drawing the shadow map (for the triangle counts)
  // A camera of this frame draws over the depth left by the one before.
  bool depthReadAcrossCameras = false;
  std::set<const gl::Program*> preparedPrograms;
  RenderTexture depthNormals;
  // The last effect of a camera draws straight into the camera's part of the
  // output framebuffer, under this id.
  static constexpr uint32_t kOutputTexture = 0xFFFFFFF0u;
  struct Output {
    GLuint framebuffer = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool active = false;
  } output;
  std::unique_ptr<UiPass> ui;
};

}  // namespace engine
