#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/renderer_impl.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/scene/render_components.h"

namespace engine {
using namespace render_detail;

namespace render_detail {

// A point is inside when its clip x, y and z lie between -w and w. The test x + w >= 0 is the
// matrix's fourth row plus its first, and the other five follow the same way. glm stores columns,
// so the transpose makes the rows reachable by index.
Frustum::Frustum(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Scaling each normal to length one makes the plane value a distance in world units, which Sees
  // compares with a radius.
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
}

bool Frustum::Sees(const Vec3& c, float r) const {
  for (const Vec4& p : planes) {
    // A sphere of radius 2 whose centre is 1.5 outside a plane is kept; at 2.5 it is dropped. Near
    // the frustum's corners a sphere that is just outside may still pass, which costs a draw but
    // loses nothing visible.
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  }
  return true;
}

bool Frustum::SeesSwept(const Vec3& from, const Vec3& to, float r) const {
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), from) + p.w < -r && glm::dot(Vec3(p), to) + p.w < -r) return false;
  }
  return true;
}

bool DrawItem::transparent() const {
  // Either a late queue or a blending shader is enough. Such items are sorted by distance, cast no
  // shadow and stay out of the depth-normals picture.
  return queue > 2500 || (program && program->shader && program->shader->state().blend);
}

}  // namespace render_detail

namespace {

float MaxScale(const Mat4& m) {
  // The longest of the three axes: a scale of (1, 3, 2) gives 3, so the bounding sphere still
  // covers a mesh stretched unevenly.
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// How far (pixels) the outline of a round shape drawn with fewer faces may
// stray from the true curve: half a pixel, so that the picture keeps its
// shapes while the small ones cost a fraction of their triangles (a
// software GL spends most of its main thread's time per triangle).
constexpr float kOutlinePixels = 0.5f;
// The same in the shadow map, in its texels: a shadow's edge is filtered
// over two of them.
constexpr float kOutlineTexels = 0.5f;

// Pixels of the picture per world unit at the near side of an item's
// bounds; infinite where that side is at or behind the camera.
float PixelsPerUnit(const CameraView& v, const DrawItem& i) {
  const float w = (v.viewProj * Vec4(i.center, 1)).w - i.radius * std::abs(v.projection[2][3]);
  if (w <= 1e-4f) return std::numeric_limits<float>::infinity();
  return v.projection[1][1] * static_cast<float>(v.height) * 0.5f / w;
}

bool BatchKeyLess(const DrawItem* a, const DrawItem* b) {
  if (a->queue != b->queue) return a->queue < b->queue;
  if (a->program != b->program) return a->program < b->program;
  if (a->mesh != b->mesh) return a->mesh < b->mesh;
  if (a->texture != b->texture) return a->texture < b->texture;
  return (a->flags & kReceiveShadows) < (b->flags & kReceiveShadows);
}
bool SameBatch(const DrawItem* a, const DrawItem* b) {
  return a->program == b->program && a->mesh == b->mesh && a->texture == b->texture &&
         (a->flags & (kReceiveShadows | kDecal | kSeeThrough)) == (b->flags & (kReceiveShadows | kDecal | kSeeThrough));
}
}  // namespace

void Renderer::Impl::Gather(World& w) {
  items.clear();
  holes.clear();
  sun = {};
  ++frame;
  // The first directional light in the tree lights the scene.
  const Light* light = nullptr;
  for (const Light* l : w.Live<Light>()) {
    if (l->type != LightType::Directional) continue;
    if (!light || w.TreeOrderLess(l->object(), light->object())) light = l;
  }
  if (light) {
    sun.present = true;
    sun.towardsLight = -glm::normalize(light->transform().forward());
    sun.color = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
    sun.shadows = light->shadows && light->shadowStrength > 0;
    sun.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  }
  if (meshVersion != MeshLibrary::version()) {  // its meshes are gone
    itemCache.clear();
    cacheSlots.clear();
    freeSlots.clear();
  }
  drawnSlots.clear();
  for (const MeshRenderer* r : w.Live<MeshRenderer>()) {
    const int slot = Resolve(*r);
    if (slot < 0) continue;
    drawnSlots.push_back(static_cast<uint32_t>(slot));
    DrawItem& item = itemCache[static_cast<size_t>(slot)].item;
    const SceneObject& o = r->object();
    // What changes without a trace is read every frame: cheap fields only.
    item.queue = r->material.renderQueue;
    const int shaderQueue = item.program->shader->state().queue;
    if (shaderQueue >= 0 && item.queue == 2000) item.queue = shaderQueue;
    item.layerBit = 1u << (static_cast<unsigned>(o.layer()) & 31u);
    item.flags = static_cast<uint8_t>((r->castShadows ? kCastShadows : 0) | (r->receiveShadows ? kReceiveShadows : 0) |
                                      (r->material.seeThrough ? kSeeThrough : 0) | (item.flags & kGround));
    item.color = ToVec4(r->material.color);
  }
  // Slots stay put from here on: the frame's items point into them.
  items.clear();
  items.reserve(drawnSlots.size());
  layersDrawn = layersReceiving = 0;
  for (const uint32_t slot : drawnSlots) {
    DrawItem* i = items.emplace_back(&itemCache[slot].item);
    layersDrawn |= i->layerBit;
    if (i->flags & kReceiveShadows) layersReceiving |= i->layerBit;
  }
  if (frame % 600 == 0) ForgetGoneRenderers();
  for (const HoleOpening* h : w.Live<HoleOpening>()) {
    HoleItem hole;
    hole.position = Vec3(h->transform().drawn().toWorld[3]);
    hole.radius = h->worldRadius();
    hole.rimWidth = std::max(h->worldRimWidth(), 0.0f);
    hole.depth = std::max(h->worldDepth(), 0.01f);
    hole.rimColor = h->rimColor;
    hole.pitColor = h->pitColor;
    hole.seenThrough = h->seenThrough;
    hole.layerBit = 1u << (static_cast<unsigned>(h->object().layer()) & 31u);
    if (hole.radius > 0) holes.push_back(hole);
  }
}

// Renderers gone for a while give their slots back.
void Renderer::Impl::ForgetGoneRenderers() {
  for (size_t slot = 0; slot < itemCache.size(); ++slot) {
    CachedItem& c = itemCache[slot];
    if (cacheSlots[c.index] != slot + 1 || frame - c.lastFrame <= 600) continue;
    cacheSlots[c.index] = 0;
    c = {};
    freeSlots.push_back(static_cast<uint32_t>(slot));
  }
}

CachedItem& Renderer::Impl::CacheFor(uint32_t index) {
  if (index >= cacheSlots.size()) cacheSlots.resize(index + 1, 0);
  uint32_t& slot = cacheSlots[index];
  if (slot == 0) {
    if (freeSlots.empty()) {
      itemCache.emplace_back();
      slot = static_cast<uint32_t>(itemCache.size());
    } else {
      slot = freeSlots.back() + 1;
      freeSlots.pop_back();
    }
    itemCache[slot - 1].index = index;
  }
  return itemCache[slot - 1];
}

// The mesh, program, texture and world bounds of a renderer: looked up
// again only when its names or components change, and the bounds only when
// its transform moved.
int Renderer::Impl::Resolve(const MeshRenderer& r) {
  const SceneObject& o = r.object();
  CachedItem& c = CacheFor(r.id().index);
  const int slot = static_cast<int>(&c - itemCache.data());
  c.lastFrame = frame;
  const bool same = c.generation == r.id().generation && c.components == o.components().size() &&
                    c.mesh == r.mesh && c.shader == r.material.shader && c.texture == r.material.texture;
  if (!same) {
    c.generation = r.id().generation;
    c.components = o.components().size();
    c.mesh = r.mesh;
    c.shader = r.material.shader;
    c.texture = r.material.texture;
    c.transformVersion = 0;
    c.item = {};
    c.drawable = false;
    DrawItem& item = c.item;
    item.mesh = item.full = Mesh(r.mesh);
    if (!item.mesh) return -1;
    item.program = Program(r.material.shader);
    if (!item.program) {
      if (warned.insert("shader:" + r.material.shader).second) {
        WriteLog(LogSeverity::Warning,
                 "shader '" + r.material.shader + "' unusable; drawn with Mobile/Diffuse");
      }
      item.program = Program("Mobile/Diffuse");
      if (!item.program) return -1;
    }
    item.texture = TextureFor(r.material.texture);
    item.flags = o.GetComponent<GroundSurface>() ? kGround : 0;
    c.drawable = true;
  }
  if (!c.drawable) return -1;
  const Transform::Drawn drawn = o.transform().drawn();
  const uint64_t version = drawn.version;
  if (c.transformVersion != version || version == 0) {
    DrawItem& item = c.item;
    item.model = drawn.toWorld;
    item.center = Vec3(item.model * Vec4(item.full->center(), 1));
    item.radius = item.full->radius() * MaxScale(item.model);
    const Mat3 m(item.model);
    const Vec3 e = item.full->extents();
    item.extents = glm::abs(m[0]) * e.x + glm::abs(m[1]) * e.y + glm::abs(m[2]) * e.z;
    item.scale = MaxScale(item.model);
    c.transformVersion = version;
  }
  return slot;
}

GLuint Renderer::Impl::UploadInstances(const std::vector<gl::Instance>& instances) {
  return streams.Upload(instances.data(), instances.size() * sizeof(gl::Instance));
}

// Draws items in runs that share program, mesh and texture, one instanced
// call per run. `items` must already be in batch order. Scene items are
// drawn with the variant of their shader that their run needs.
void Renderer::Impl::DrawBatches(const std::vector<const DrawItem*>& list, gl::ProgramSet* overrideProgram) {
  if (list.empty()) return;
  instanceData.clear();
  instanceData.reserve(list.size());
  for (const DrawItem* i : list) instanceData.push_back({i->model, i->color});
  const GLuint buffer = UploadInstances(instanceData);
  const gl::Program* current = nullptr;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = start + 1;
    while (end < list.size() &&
           (overrideProgram ? list[end]->mesh == list[start]->mesh : SameBatch(list[start], list[end]))) {
      ++end;
    }
    const DrawItem& first = *list[start];
    gl::ProgramSet* set = overrideProgram;
    if (!set) {
      uint32_t variant = 0;
      if (shadowsInPass && (first.flags & kReceiveShadows))
        variant |= softShadows ? kVariantSoftShadows : kVariantShadows;
      if (first.texture) variant |= kVariantTexture;
      if (RenderSettings::Current().fog) variant |= kVariantFog;
      if (first.flags & kSeeThrough) variant |= kVariantSeeThrough;
      set = ProgramFor(first.program->shader, variant);
      if (!set) set = first.program;
    }
    const gl::Program& p = *set->passes[0];
    if (&p != current) {
      p.Use();
      current = &p;
      if (!overrideProgram && scenePass && preparedPrograms.insert(&p).second)
        SetSceneUniforms(p, *scenePass);
    }
    if (first.texture && !overrideProgram) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, first.texture);
      glActiveTexture(GL_TEXTURE0);
    }
    first.mesh->BindInstances(buffer, start);
    first.mesh->DrawInstanced(static_cast<int>(end - start));
    (inShadowPass ? stats.shadowTriangles : stats.triangles) +=
        first.mesh->triangles() * static_cast<int>(end - start);
    ++stats.drawCalls;
    start = end;
  }
  glBindVertexArray(0);
}

bool Renderer::Impl::DrawShadowMap(const CameraView& v) {
  if (!sun.present || !sun.shadows || !options.quality.shadows) return false;
  const RenderSettings& settings = RenderSettings::Current();
  const Camera& cam = *v.camera;
  const float far = std::min(cam.farClip, std::max(settings.shadowDistance, cam.nearClip + 0.1f));
  const float aspect = v.height > 0 ? static_cast<float>(v.width) / static_cast<float>(v.height) : 1.0f;
  Mat4 proj;
  if (cam.orthographic) {
    const float h = cam.orthographicSize;
    proj = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, cam.nearClip, far);
  } else {
    proj = glm::perspectiveLH_NO(cam.fieldOfView * kDeg2Rad, aspect, cam.nearClip, far);
  }
  // Only receivers the camera sees need shadows: the map covers the part of
  // the view's first shadowDistance that lies between their lowest and
  // highest points (the ground and what stands on it), not the whole cone.
  if (!(layersReceiving & v.mask)) return false;  // nothing this camera sees takes a shadow
  const Frustum view(proj * v.view);
  float ymin = 1e30f, ymax = -1e30f;
  Vec3 rlo(1e30f), rhi(-1e30f);
  const Vec3 dir = -sun.towardsLight;  // the way light travels
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAtLH(Vec3(0), dir, up);
  for (const DrawItem* p : items) {
    const DrawItem& i = *p;
    if (!(i.layerBit & v.mask) || !(i.flags & kReceiveShadows) || !view.Sees(i.center, i.radius)) continue;
    ymin = std::min(ymin, i.center.y - i.extents.y);
    ymax = std::max(ymax, i.center.y + i.extents.y);
    const Vec3 l = Vec3(lightView * Vec4(i.center, 1));
    rlo = glm::min(rlo, l - i.radius);
    rhi = glm::max(rhi, l + i.radius);
  }
  if (ymin > ymax) return false;
  const Mat4 inv = glm::inverse(proj * v.view);
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const Vec4 c = inv * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
    corners[i] = Vec3(c) / c.w;
  }
  Vec3 lo(1e30f), hi(-1e30f);
  bool any = false;
  const auto add = [&](const Vec3& p) {
    const Vec3 l = Vec3(lightView * Vec4(p, 1));
    lo = glm::min(lo, l);
    hi = glm::max(hi, l);
    any = true;
  };
  for (const Vec3& c : corners) {
    if (c.y >= ymin && c.y <= ymax) add(c);
  }
  for (int a = 0; a < 8; ++a) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      if (a & bit) continue;
      const Vec3 p = corners[a], q = corners[a | bit];
      for (const float plane : {ymin, ymax}) {
        if ((p.y - plane) * (q.y - plane) < 0) add(p + (q - p) * ((plane - p.y) / (q.y - p.y)));
      }
    }
  }
  if (!any) return false;
  lo = glm::max(lo, rlo);
  hi = glm::min(hi, rhi);
  if (lo.x >= hi.x || lo.y >= hi.y) return false;

  const int size = options.shadowMapSize;
  // Square texels on a grid fixed in light space: the map does not shimmer
  // while the camera moves.
  float extent = std::max(hi.x - lo.x, hi.y - lo.y);
  extent = std::ceil(extent / 4.0f) * 4.0f;
  const float texel = extent / static_cast<float>(size);
  const Vec2 mid = (Vec2(lo) + Vec2(hi)) * 0.5f;
  const Vec2 origin = glm::floor((mid - extent * 0.5f) / texel) * texel;
  const float casterReach = 80.0f;  // tall casters outside the view still throw shadows into it
  const Mat4 lightProj = glm::orthoLH_NO(origin.x, origin.x + extent, origin.y, origin.y + extent,
                                         lo.z - casterReach, hi.z + 1.0f);
  const Mat4 lightViewProj = lightProj * lightView;
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix = bias * lightViewProj;
  shadowTexelWorld = texel;

  if (!shadowDepth) {
    shadowDepth = gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowDepth.get());
    // Sixteen bits resolve the light's depth range to a few thousandths of a
    // unit, far finer than the bias receivers take; half the memory of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map reads as the far plane: lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFbo = gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth.get(), 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  gl::ProgramSet* caster = Program("Internal/ShadowCaster");
  if (!caster) return false;
  const Frustum lightFrustum(lightViewProj);
  std::vector<const DrawItem*> casters;
  for (DrawItem* p : items) {
    DrawItem& i = *p;
    if (!(i.flags & kCastShadows) || !(i.layerBit & v.mask) || i.transparent() ||
        !lightFrustum.Sees(i.center, i.radius)) {
      continue;
    }
    // A shadow falls along the light no lower than the lowest receiver in
    // view; one that passes by the whole view cannot be seen.
    const float drop = i.center.y + i.radius - ymin;
    if (dir.y < -0.01f && drop > 0 && !view.SeesSwept(i.center, i.center + dir * (drop / -dir.y), i.radius))
      continue;
    if (i.full) i.mesh = &i.full->Within(kOutlineTexels * texel / i.scale);
    casters.push_back(&i);
  }
  // Closed shapes first (drawn by their back faces), then open ones.
  std::sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->mesh->closed() != b->mesh->closed()) return a->mesh->closed();
    return a->mesh < b->mesh;
  });
  const auto open =
      std::find_if(casters.begin(), casters.end(), [](const DrawItem* i) { return !i->mesh->closed(); });
  const std::vector<const DrawItem*> closedCasters(casters.begin(), open), openCasters(open, casters.end());
  stats.shadowCasters += static_cast<int>(casters.size());

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.get());
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  caster->passes[0]->Use();
  caster->passes[0]->Set("u_viewProj", lightViewProj);
  // Back faces of closed shapes only: half the triangles to fill, and the
  // depth kept is the far side's, which keeps lit faces clear of acne.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  inShadowPass = true;
  DrawBatches(closedCasters, caster);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  DrawBatches(openCasters, caster);
  inShadowPass = false;
  glDisable(GL_POLYGON_OFFSET_FILL);
  return true;
}

void Renderer::Impl::DrawDepthNormals(const CameraView& v) {
  gl::ProgramSet* dn = Program("Internal/DepthNormals");
  if (!dn) return;
  depthNormals = targets.Acquire(v.width, v.height, true, GL_RGBA16F);
  gl::Target* t = targets.Find(depthNormals);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo.get());
  glViewport(0, 0, v.width, v.height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0.5f, 0.5f, 1.0f, 1.0f);  // facing the camera, at the far plane
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  const Frustum frustum(v.viewProj);
  std::vector<const DrawItem*> list;
  for (DrawItem* p : items) {
    DrawItem& i = *p;
    if (!(i.layerBit & v.mask) || i.transparent() || !frustum.Sees(i.center, i.radius)) continue;
    if (i.full) i.mesh = &i.full->Within(kOutlinePixels / (PixelsPerUnit(v, i) * i.scale));
    list.push_back(&i);
  }
  std::sort(list.begin(), list.end(),
            [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; });
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  const gl::Program& p = *dn->passes[0];
  p.Use();
  p.Set("u_viewProj", v.viewProj);
  p.Set("u_view", v.view);
  p.Set("u_far", v.camera->farClip);
  DrawBatches(list, dn);
}

void Renderer::Impl::SetSceneUniforms(const gl::Program& p, const CameraView& v) {
  const RenderSettings& s = RenderSettings::Current();
  p.Use();
  p.Set("u_viewProj", v.viewProj);
  p.Set("u_shadowMatrix", shadowMatrix);
  p.Set("u_lightDir", sun.towardsLight);
  p.Set("u_lightColor", sun.present ? sun.color : Vec3(0));
  p.Set("u_ambient", Vec3(s.ambient.r, s.ambient.g, s.ambient.b));
  p.Set("u_shadowStrength", sun.shadowStrength);
  p.Set("u_shadowTexel", Vec2(1.0f / static_cast<float>(options.shadowMapSize)));
  p.Set("u_shadowBias", shadowTexelWorld * 1.5f);
  p.Set("u_shadowMap", 2);
  p.Set("u_mainTex", 1);
  p.Set("u_cameraPos", v.position);
  // Bright ambient plus a bright sun would wash a sunlit face out to white;
  // scale the sum so such a face shows about its own colour.
  const auto luma = [](const Vec3& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
  const float peak =
      luma(Vec3(s.ambient.r, s.ambient.g, s.ambient.b)) + (sun.present ? luma(sun.color) * 0.8f : 0.0f);
  p.Set("u_exposure", 1.0f / std::max(1.0f, peak));
  p.Set("u_fogColor", ToVec4(s.fogColor));
  p.Set("u_fogRange", Vec2(s.fogStart, s.fogEnd));
  // The see-through window as a cone from the camera: its axis and the
  // cosine of its half angle (above 1 when there is none).
  const Vec3 toWindow = s.seeThroughAt - v.position;
  const float reach = glm::length(toWindow);
  const bool window = s.seeThroughRadius > 0 && reach > 1e-3f;
  p.Set("u_seeThrough", window ? Vec4(toWindow / reach, std::cos(std::atan(s.seeThroughRadius / reach)))
                               : Vec4(0, 0, 1, 2));
  p.Set("u_seeThroughReach", reach);
}

void Renderer::Impl::DrawItems(std::vector<const DrawItem*>& list, const CameraView& v, bool transparent) {
  if (list.empty()) return;
  scenePass = &v;
  if (transparent) {
    // Farthest first, so nearer see-through surfaces blend over farther ones.
    std::stable_sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) {
      if (a->queue != b->queue) return a->queue < b->queue;
      return glm::distance(a->center, v.position) > glm::distance(b->center, v.position);
    });
  } else {
    // Nearest first inside each batch, so hidden pixels fail the depth test
    // early. Ground lies in layers (the street under the pavement under a
    // park's lawn and paths): the top layer goes first, so the pixels of the
    // ones below it are only depth-tested, not shaded.
    const bool ground = (list.front()->flags & kGround) != 0;
    std::sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) {
      if (BatchKeyLess(a, b)) return true;
      if (BatchKeyLess(b, a)) return false;
      if (ground) {
        const float ta = a->center.y + a->extents.y, tb = b->center.y + b->extents.y;
        if (ta != tb) return ta > tb;
      }
      return glm::dot(a->center - v.position, a->center - v.position) <
             glm::dot(b->center - v.position, b->center - v.position);
    });
  }
  // Decals and state changes split the list into groups drawn in order.
  size_t start = 0;
  while (start < list.size()) {
    size_t end = start + 1;
    const auto state = [](const DrawItem* i) {
      const RenderState& s = i->program->shader->state();
      return std::tuple(s.blend, s.zwrite, s.ztest, s.cull, (i->flags & kDecal) != 0);
    };
    while (end < list.size() && state(list[end]) == state(list[start])) ++end;
    const auto [blend, zwrite, ztest, cull, decal] = state(list[start]);
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    glDepthMask(zwrite ? GL_TRUE : GL_FALSE);
    if (ztest) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    if (cull) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
    if (decal) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
    }
    DrawBatches(std::vector<const DrawItem*>(list.begin() + static_cast<std::ptrdiff_t>(start),
                                             list.begin() + static_cast<std::ptrdiff_t>(end)),
                nullptr);
    if (decal) glDisable(GL_POLYGON_OFFSET_FILL);
    start = end;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// A mesh of its own, made once: the outline of every opening.
const gl::GpuMesh* Renderer::Impl::OpeningMesh(const std::string& key, MeshData (*make)(int)) {
  // Shares the cache with the library's meshes, with keys that start with # to set them apart. A
  // library version change drops these as well, and they are made again on the next call.
  if (auto it = meshes.find(key); it != meshes.end()) return it->second.get();
  MeshData m = make(kOpeningSegments);
  m.ComputeBounds();
  return meshes.emplace(key, gl::GpuMesh::Upload(m)).first->second.get();
}

void Renderer::Impl::DrawHoleMasks(const CameraView& v, const std::vector<const HoleItem*>& visible) {
  gl::ProgramSet* mask = Program("Internal/ShadowCaster");
  const gl::GpuMesh* disc = OpeningMesh("#opening", MakeDisc);
  if (!mask || !disc) return;
  // The ground is cut wherever an opening covers the picture: the opening
  // lies in the ground's plane, so its outline on screen is the cut.
  std::vector<gl::Instance> discs;
  for (const HoleItem* h : visible) {
    const Mat4 m = glm::scale(glm::translate(Mat4(1.0f), h->position), Vec3(h->radius * 2, 1, h->radius * 2));
    discs.push_back({m, Vec4(1)});
  }
  const GLuint buffer = UploadInstances(discs);
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  mask->passes[0]->Use();
  mask->passes[0]->Set("u_viewProj", v.viewProj);
  disc->BindInstances(buffer, 0);
  disc->DrawInstanced(static_cast<int>(discs.size()));
  ++stats.drawCalls;
  glBindVertexArray(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(0x00);
}

void Renderer::Impl::DrawPits(const CameraView& v, const std::vector<const HoleItem*>& visible) {
  gl::ProgramSet* pitProgram = Program("Internal/Pit");
  const gl::GpuMesh* pit = OpeningMesh("#pit", MakePit);
  if (!pitProgram) return;
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  const gl::Program& p = *pitProgram->passes[0];
  p.Use();
  p.Set("u_viewProj", v.viewProj);
  std::vector<gl::Instance> pits;
  for (const HoleItem* h : visible) {
    pits.push_back(
        {glm::scale(glm::translate(Mat4(1.0f), h->position), Vec3(h->radius, h->depth, h->radius)), Vec4(1)});
  }
  const GLuint buffer = UploadInstances(pits);
  for (size_t i = 0; i < visible.size(); ++i) {
    p.Set("u_pitColor", ToVec4(visible[i]->pitColor));
    p.Set("u_rimColor", ToVec4(visible[i]->rimColor));
    pit->BindInstances(buffer, i);
    pit->DrawInstanced(1);
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
}

// The parts of a seen-through opening that something nearer hides: the
// opening dimmed and its rim, drawn only where the depth test finds the
// picture nearer than the ground there, so nothing else of it changes.
void Renderer::Impl::DrawHiddenOpenings(const std::vector<const HoleItem*>& visible) {
  gl::ProgramSet* flat = Program("Unlit/Transparent");
  const gl::GpuMesh* disc = OpeningMesh("#opening", MakeDisc);
  if (!flat || !disc) return;
  std::vector<DrawItem> parts;
  for (const HoleItem* h : visible) {
    if (!h->seenThrough) continue;
    // A little over the ground, so that the ground itself never counts as in front.
    const Mat4 at = glm::translate(Mat4(1.0f), h->position + Vec3(0, 0.05f, 0));
    DrawItem opening;
    opening.mesh = disc;
    opening.program = flat;
    opening.model = glm::scale(at, Vec3(h->radius * 2, 1, h->radius * 2));
    opening.color = Vec4(Vec3(ToVec4(h->pitColor)), 0.6f);
    DrawItem rim = opening;
    rim.mesh = RingMesh(std::max(h->rimWidth / h->radius, 0.08f));
    rim.model = glm::scale(at, Vec3(h->radius, 1, h->radius));
    rim.color = Vec4(Vec3(ToVec4(h->rimColor)), 0.95f);
    parts.push_back(opening);
    parts.push_back(rim);
  }
  if (parts.empty()) return;
  std::vector<const DrawItem*> list;
  for (const DrawItem& p : parts) list.push_back(&p);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_GREATER);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawBatches(list, nullptr);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
}

bool Renderer::Impl::SceneUsesDepth(const CameraView& v) const {
  return (layersDrawn & v.mask) != 0 ||
         std::any_of(holes.begin(), holes.end(),
                     [&](const HoleItem& h) { return (h.layerBit & v.mask) != 0; });
}

void Renderer::Impl::DrawScene(const CameraView& v, bool shadowsReady) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowsReady ? shadowDepth.get() : 0);
  glActiveTexture(GL_TEXTURE0);
  shadowsInPass = shadowsReady && sun.shadowStrength > 0;
  preparedPrograms.clear();

  const Frustum frustum(v.viewProj);
  std::vector<const DrawItem*> ground, opaque, transparent;
  // A camera that sees none of their layers (the UI's) need not look at each.
  const std::vector<DrawItem*> none;
  for (DrawItem* p : (layersDrawn & v.mask) ? items : none) {
    DrawItem& i = *p;
    if (!(i.layerBit & v.mask)) continue;
    if (!frustum.Sees(i.center, i.radius)) {
      ++stats.culled;
      continue;
    }
    ++stats.instances;
    if (i.full) i.mesh = &i.full->Within(kOutlinePixels / (PixelsPerUnit(v, i) * i.scale));
    if (i.transparent()) {
      transparent.push_back(&i);
    } else if (i.flags & kGround) {
      ground.push_back(&i);
    } else {
      opaque.push_back(&i);
    }
  }
  std::vector<const HoleItem*> visibleHoles;
  for (const HoleItem& h : holes) {
    if ((h.layerBit & v.mask) && frustum.Sees(h.position, h.radius + h.rimWidth + h.depth))
      visibleHoles.push_back(&h);
  }
  stats.holes += static_cast<int>(visibleHoles.size());

  // Rims are ordinary lit rings laid over the ground around each opening.
  std::vector<DrawItem> rims;
  gl::ProgramSet* diffuse = Program("Mobile/Diffuse");
  if (diffuse) {
    for (const HoleItem* h : visibleHoles) {
      if (h->rimWidth <= 0) continue;
      DrawItem rim;
      rim.mesh = RingMesh(h->rimWidth / h->radius);
      rim.program = diffuse;
      rim.flags = kReceiveShadows | kDecal;
      rim.model = glm::scale(glm::translate(Mat4(1.0f), h->position), Vec3(h->radius, 1, h->radius));
      rim.color = ToVec4(h->rimColor);
      rim.center = h->position;
      rim.radius = h->radius + h->rimWidth;
      rims.push_back(rim);
    }
  }
  std::vector<const DrawItem*> rimList;
  for (const DrawItem& r : rims) rimList.push_back(&r);

  // What stands on the ground goes first, so the depth test spares the
  // ground's pixels behind it; the ground then fills the rest except inside
  // the openings, and the pits show through those.
  DrawItems(opaque, v, false);
  if (!rimList.empty()) {
    // A rim lies over whatever lies on the ground around its opening (lines,
    // tiles): the pixels it covers are kept from the ground as the openings are.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 2, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    DrawItems(rimList, v, false);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0x00);
  }
  if (!visibleHoles.empty() && !ground.empty()) DrawHoleMasks(v, visibleHoles);
  DrawItems(ground, v, false);
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  if (!visibleHoles.empty()) DrawPits(v, visibleHoles);
  DrawItems(transparent, v, true);
  if (!visibleHoles.empty()) DrawHiddenOpenings(visibleHoles);
  scenePass = nullptr;
  glDisable(GL_CULL_FACE);
}

}  // namespace engine
