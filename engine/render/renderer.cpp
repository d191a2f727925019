/*
 * Draws a world's cameras into a rectangle of a framebuffer, lowest depth first, with the UI's
 * overlays on top. A camera without effects and at full size draws straight into the framebuffer;
 * otherwise it draws into a pooled picture, which is then stretched or handed through its effects
 * until the last step writes the framebuffer. Effects call back into Blit while that chain runs,
 * so the picture pool, the output rectangle and the depth-normals picture are state shared between
 * the two. Programs and meshes are built on first use and kept. The GL context must be current
 * from construction on.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/image_effect.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/ui_pass.h"
#include "engine/scene/camera.h"

namespace engine {
using namespace render_detail;

namespace {
// Without the optional effects, the share of pixels (each way) of a camera
// whose picture goes through an effect anyway, as the grey's does: the
// effect stretches it back at no extra cost, and grey reads as grey at
// any size.
constexpr float kPlainEffectScale = 0.75f;

// Adds the time from its creation to its end to a counter, in milliseconds.
// With `finish`, the time includes the GL finishing what the phase asked of it.
class PhaseTimer {
 public:
  // Adds to the counter instead of setting it, so a phase that runs once per camera sums up over
  // the frame.
  PhaseTimer(float& into, bool finish)
      : into_(into), finish_(finish), start_(std::chrono::steady_clock::now()) {}
  // GL calls return before their work is done. Without glFinish the counter holds the time spent
  // issuing them; with it the clock is read after the work is complete.
  ~PhaseTimer() {
    if (finish_) glFinish();
    into_ += std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  // A copy would add the same stretch of time a second time when it ends.
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  float& into_;
  bool finish_;
  std::chrono::steady_clock::time_point start_;
};
}  // namespace

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>(options)) {}
// Defaulted here and not in the class, because deleting Impl through a unique_ptr needs its full
// definition.
Renderer::~Renderer() = default;

void Renderer::Render(World& world, uint32_t framebuffer, int x, int y, int width, int height) {
  // Lives until Render returns, so this renderer is the device while the effects' OnRenderImage
  // runs.
  ScopedGraphicsDevice device(this);
  impl_->Render(world, framebuffer, x, y, width, height);
}
const RenderStats& Renderer::stats() const { return impl_->stats; }
// Held to the constructor's range: 0.3 becomes 0.5 and 1.5 becomes 1. DrawCamera reads it per
// camera, so a change shows in the next Render.
void Renderer::SetRenderScale(float scale) { impl_->renderScale = std::clamp(scale, 0.5f, 1.0f); }
float Renderer::renderScale() const { return impl_->renderScale; }
void Renderer::SetQuality(const RenderQuality& quality) { impl_->options.quality = quality; }
const RenderQuality& Renderer::quality() const { return impl_->options.quality; }
bool Renderer::softwareRenderer() const { return impl_->software; }
// May compile: the first question about a shader builds its program, and later ones read the
// cached result. shared_from_this needs the shader to be owned by a shared_ptr.
bool Renderer::Supports(const Shader& shader) {
  return shader.isSupported() && impl_->ProgramFor(shader.shared_from_this()) != nullptr;
}
// Leaves the new picture bound as the framebuffer with its viewport set; Blit binds its own
// destination, so effects need not restore anything in between.
RenderTexture Renderer::GetTemporary(int width, int height, bool depth) {
  const RenderTexture t = impl_->targets.Acquire(width, height, depth);
  // Marked here and not in Acquire, because the renderer's own pictures in DrawCamera and
  // RunEffects come from Acquire too and are not an effect's to give back.
  if (gl::Target* target = impl_->targets.Find(t)) target->lent = true;
  // A fresh temporary reads as transparent black, never as an older picture.
  if (gl::Target* target = impl_->targets.Find(t)) {
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo.get());
    glViewport(0, 0, t.width, t.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  }
  return t;
}
void Renderer::ReleaseTemporary(const RenderTexture& texture) { impl_->targets.Release(texture); }
void Renderer::Blit(const RenderTexture& source, const RenderTexture& destination, const EffectMaterial* material,
                    int pass) {
  impl_->Blit(source, destination, material, pass);
}

Renderer::Impl::Impl(RendererOptions o) : options(o), renderScale(std::clamp(o.renderScale, 0.5f, 1.0f)) {
  // glGetString gives null on an error; the name is then empty and the renderer counts as
  // hardware.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  // Mesa's two software rasterizers, which run shaders on the CPU.
  software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
  // Negative leaves the choice to the renderer: -1 gives soft shadows except on a software
  // renderer, 0 turns them off and 1 turns them on.
  softShadows = options.softShadows < 0 ? !software : options.softShadows > 0;
  // A core profile refuses to draw with no vertex array bound, even when the shader reads no
  // attributes.
  emptyVao = gl::MakeVertexArray();
  ui = std::make_unique<UiPass>(*this);
}

Renderer::Impl::~Impl() = default;

// Gathering and the UI's BeginFrame come before the first camera, and the overlays after the last.
// `world` is set for the length of this call alone, since DrawCamera reads it for the UI.
void Renderer::Impl::Render(World& w, GLuint framebuffer, int x, int y, int width, int height) {
  world = &w;
  stats = {};
  {
    PhaseTimer t(stats.gatherMs, options.finishPhases);
    Gather(w);
    ui->BeginFrame(w);
  }
  // By depth; cameras of one depth in the order of the tree.
  std::vector<Camera*> cameras(w.Live<Camera>().begin(), w.Live<Camera>().end());
  // Later cameras draw over earlier ones. std::sort does not keep the order of equals, so the tree
  // order has to be compared explicitly or cameras of one depth could swap places.
  std::sort(cameras.begin(), cameras.end(), [&](Camera* a, Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return w.TreeOrderLess(a->object(), b->object());
  });

  // A camera that clears nothing goes on with the depth left by those before it. One such camera
  // turns off, for the whole frame, the skipped depth clear in DrawCamera.
  depthReadAcrossCameras = std::any_of(cameras.begin(), cameras.end(),
                                       [](const Camera* c) { return c->clearFlags == ClearFlags::Nothing; });
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(x, y, width, height);
  if (cameras.empty()) {
    // Nothing looks at the world: a black picture, as a camera-less game shows.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  for (Camera* c : cameras) {
    CameraView v;
    v.camera = c;
    const Camera::DrawnView drawn = c->drawnView();
    v.view = drawn.view;
    v.projection = c->projectionMatrix();
    v.viewProj = v.projection * v.view;
    v.position = drawn.position;
    v.mask = c->cullingMask;
    const Rect r = c->viewport;
    const auto px = [](float f, int size) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * size)); };
    v.x = px(r.x, width);
    v.y = px(r.y, height);
    // The edges are rounded, not the size, so neighbours share an edge. Split 1001 pixels in half:
    // the left camera covers 0 to 501 (500.5 rounded), the right one starts at 501 and gets 500.
    v.width = px(std::min(r.x + r.width, 1.0f), width) - v.x;
    v.height = px(std::min(r.y + r.height, 1.0f), height) - v.y;
    // A viewport without pixels is left out before it is counted or costs a shadow map.
    if (v.width <= 0 || v.height <= 0) continue;
    ++stats.cameras;
    DrawCamera(v, framebuffer, x, y);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  {
    PhaseTimer t(stats.uiMs, options.finishPhases);
    ui->DrawOverlays(w, x, y, width, height);
  }
  ui->EndFrame();
  // An effect that forgets to give its pictures back would otherwise take
  // a whole picture more every frame.
  if (targets.EndFrame() > 0 && warned.insert("temporaries").second) {
    WriteLog(LogSeverity::Warning, "an effect kept temporary pictures past the frame; taken back");
  }
  stats.pictures = static_cast<int>(targets.size());
  streams.EndFrame();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  world = nullptr;
}

// The shadow map and the depth normals are drawn first, and both paths below bind their
// framebuffer and viewport afterwards. `v` keeps the size on screen, while `work` has the size
// actually drawn.
void Renderer::Impl::DrawCamera(CameraView& v, GLuint framebuffer, int outX, int outY) {
  std::vector<ImageEffect*> effects;
  for (ImageEffect* e : v.camera->object().GetComponents<ImageEffect>()) {
    if (e->isActiveAndEnabled() && (options.quality.optionalEffects || !e->optional())) effects.push_back(e);
  }
  bool shadows = false;
  {
    PhaseTimer t(stats.shadowMs, options.finishPhases);
    shadows = DrawShadowMap(v);
  }
  // A scene camera may draw fewer pixels and be stretched to its viewport;
  // cameras that carry a canvas (the UI's) always draw every pixel.
  const float scale = options.quality.optionalEffects || effects.empty()
                          ? renderScale
                          : std::min(renderScale, kPlainEffectScale);
  const bool scaled = scale < 0.999f && !ui->HasCameraCanvas(*v.camera);
  // The matrices are copied unchanged, so a smaller `work` shows the same view with fewer pixels.
  CameraView work = v;
  if (scaled) {
    work.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(v.width) * scale)));
    work.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(v.height) * scale)));
  }
  const bool wantsDepthNormals =
      std::any_of(effects.begin(), effects.end(), [](ImageEffect* e) { return e->wantsDepthNormals; });
  // Drawn once for however many effects want it. RunEffects gives the picture back, and wanting it
  // means there is an effect, so the direct path below cannot return with it still held.
  if (wantsDepthNormals) DrawDepthNormals(work);

  if (effects.empty() && !scaled) {
    v.fbX = outX + v.x;
    v.fbY = outY + v.y;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(outX + v.x, outY + v.y, v.width, v.height);
    // glClear ignores the viewport but obeys the scissor. Without this, clearing for one camera
    // would wipe what others have drawn beside it.
    glScissor(outX + v.x, outY + v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    {
      PhaseTimer t(stats.sceneMs, options.finishPhases);
      // A camera over screen-space canvases alone (the UI's) tests no depth;
      // clearing it anyway would make the GL finish all it was given so far
      // before its next draw. No later camera reads it: each clears its own.
      const bool depthUnused = v.camera->clearFlags == ClearFlags::Depth && !depthReadAcrossCameras &&
                               !SceneUsesDepth(v) && !ui->DrawsWithDepth(v);
      if (!depthUnused) Clear(v);
      DrawScene(v, shadows);
    }
    {
      PhaseTimer t(stats.uiMs, options.finishPhases);
      ui->Draw(*world, v);
    }
    // Clears and framebuffer blits obey the scissor, so leaving it on would cut those that follow.
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The camera draws into a picture of its own, for its effects or its size.
  const RenderTexture scene = targets.Acquire(work.width, work.height, true);
  gl::Target* t = targets.Find(scene);
  if (v.camera->clearFlags == ClearFlags::Depth || v.camera->clearFlags == ClearFlags::Nothing) {
    // Cameras that draw over earlier ones start from what is there.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->fbo.get());
    glDisable(GL_SCISSOR_TEST);
    // Shrinks the viewport's area to the work size when the camera is scaled. GL allows linear
    // filtering here for colour alone, not for depth or stencil.
    glBlitFramebuffer(outX + v.x, outY + v.y, outX + v.x + v.width, outY + v.y + v.height, 0, 0, work.width,
                      work.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo.get());
  glViewport(0, 0, work.width, work.height);
  glDisable(GL_SCISSOR_TEST);
  // The camera's own picture starts at its corner, whereas the direct path starts at the
  // viewport's place in the framebuffer.
  work.fbX = work.fbY = 0;
  {
    PhaseTimer t(stats.sceneMs, options.finishPhases);
    Clear(work);
    DrawScene(work, shadows);
  }
  {
    PhaseTimer t(stats.uiMs, options.finishPhases);
    ui->Draw(*world, work);
  }
  // Runs to the end of the function, so it covers the whole chain of effects.
  PhaseTimer effectsTime(stats.effectsMs, options.finishPhases);
  RunEffects(v, work, effects, scene, framebuffer, outX, outY);
}

// Takes over `scene` and releases it. With three effects the path is scene to A, A to B, B to
// output; a picture goes back to the pool as soon as the step that read it is done.
void Renderer::Impl::RunEffects(const CameraView& v, const CameraView& work, const std::vector<ImageEffect*>& effects,
                                RenderTexture scene, GLuint framebuffer, int outX, int outY) {
  output = {framebuffer, outX + v.x, outY + v.y, v.width, v.height, false};
  const auto openOutput = [&] {
    // The last step writes the picture where it is shown: no extra copy.
    output.active = true;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(output.x, output.y, v.width, v.height);
    glScissor(output.x, output.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return RenderTexture{kOutputTexture, v.width, v.height};
  };
  RenderTexture current = scene;
  // The argument is evaluated before Blit's body runs, so the output is already open when Blit
  // checks it. Pass -1 asks for every pass.
  if (effects.empty()) Blit(current, openOutput(), nullptr, -1);  // stretched to the viewport
  for (size_t i = 0; i < effects.size(); ++i) {
    RenderTexture next;
    // The last effect gets the viewport's size, not the work size, so a scaled picture is
    // stretched by that effect's own Blit.
    if (i + 1 == effects.size()) {
      next = openOutput();
    } else {
      next = targets.Acquire(work.width, work.height, false);
      glBindFramebuffer(GL_FRAMEBUFFER, targets.Find(next)->fbo.get());
      glViewport(0, 0, work.width, work.height);
      glDisable(GL_SCISSOR_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    effects[i]->OnRenderImage(current, next);
    targets.Release(current);
    current = next;
  }
  // Without effects this gives back the scene itself; after a chain, `current` is the output's
  // handle.
  targets.Release(current);
  // From here Blit turns down the output's handle, so an effect that kept it cannot draw outside
  // its turn.
  output.active = false;
  if (depthNormals) {
    targets.Release(depthNormals);
    // Emptied so that Blit does not bind one camera's normals for the next.
    depthNormals = {};
  }
}

void Renderer::Impl::Clear(const CameraView& v) {
  const Camera& c = *v.camera;
  // glClear obeys the write masks: a mask left off by an earlier draw would keep the old contents
  // of that buffer. The caller has bound the target and limited the area.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearDepth(1.0);
  glClearStencil(0);
  const Color bg = c.backgroundColor;
  switch (c.clearFlags) {
    // Colour is not cleared here because DrawSky fills it, with a plain clear when its shader is
    // missing.
    case ClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      DrawSky(bg);
      break;
    case ClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case ClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    // Colour and depth stay for drawing on; the stencil still starts from zero.
    case ClearFlags::Nothing:
      glClear(GL_STENCIL_BUFFER_BIT);
      break;
  }
}

void Renderer::Impl::DrawSky(const Color& color) {
  gl::ProgramSet* sky = Program("Internal/Sky");
  if (!sky) {
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  // With the depth test off GL writes no depth either, so the sky stays behind whatever the scene
  // draws next.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  sky->passes[0]->Use();
  sky->passes[0]->Set("u_color", Vec4(color.r, color.g, color.b, 1));
  DrawFullScreen();
}

// One triangle without vertex buffers: the vertex shader must work out the three corners itself.
// The caller sets the program, the state and the target.
void Renderer::Impl::DrawFullScreen() {
  glBindVertexArray(emptyVao.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

namespace {
// The stage with the variant's #defines right after its #version line.
std::string WithDefines(const std::string& source, uint32_t variant) {
  if (variant == 0) return source;
  std::string defines;
  if (variant & kVariantShadows) defines += "#define SHADOWS\n";
  // Compared with the whole mask, so a variant that has just part of its bits does not count as
  // soft.
  if ((variant & kVariantSoftShadows) == kVariantSoftShadows) defines += "#define SOFT_SHADOWS\n";
  if (variant & kVariantTexture) defines += "#define TEXTURE\n";
  if (variant & kVariantFog) defines += "#define FOG\n";
  if (variant & kVariantSeeThrough) defines += "#define SEE_THROUGH\n";
  // GLSL wants #version before anything else, so the defines go behind the first line: "#version
  // 330", "#define FOG", then the rest. Line numbers in compile errors move down by one per
  // define. A source without a line break comes back unchanged.
  const size_t eol = source.find('\n');
  if (eol == std::string::npos) return source;
  return source.substr(0, eol + 1) + defines + source.substr(eol + 1);
}
}  // namespace

// Gives null when the shader is missing or does not build. Failures are cached like successes, so
// a broken shader is compiled and logged once per variant instead of every frame.
gl::ProgramSet* Renderer::Impl::ProgramFor(const std::shared_ptr<const Shader>& shader, uint32_t variant) {
  if (!shader) return nullptr;
  const auto key = std::pair(shader.get(), variant);
  auto it = programs.find(key);
  if (it == programs.end()) {
    gl::ProgramSet set;
    // Keeps the shader alive as long as its entry. The key is its bare address, which a new shader
    // could otherwise take over and be given the wrong program.
    set.shader = shader;
    std::string error;
    for (const ShaderPass& pass : shader->passes()) {
      const ShaderPass built{WithDefines(pass.vertex, variant), WithDefines(pass.fragment, variant)};
      auto p = gl::Program::Build(built, shader->name(), error);
      if (!p) {
        // All passes or none: a set with a gap would shift the pass numbers effects ask for.
        set.passes.clear();
        break;
      }
      set.passes.push_back(std::move(p));
    }
    if (!set.ok()) {
      WriteLog(LogSeverity::Error, "shader " + error);
      // A failing variant does not condemn the shader, whose plain form may still work.
      if (variant == 0) shader->MarkUnsupported(error);
    }
    it = programs.emplace(key, std::move(set)).first;
  }
  return it->second.ok() ? &it->second : nullptr;
}

gl::ProgramSet* Renderer::Impl::Program(std::string_view name) {
  auto it = shadersByName.find(name);
  // A null from Shader::Find is remembered too, so an unknown name is looked up once.
  if (it == shadersByName.end()) it = shadersByName.emplace(std::string(name), Shader::Find(name)).first;
  return ProgramFor(it->second);
}

// MeshLibrary::Register raises the version, and the next call here drops every upload, since a
// name may now mean another shape. Do not keep the returned pointer across a registration.
const gl::GpuMesh* Renderer::Impl::Mesh(std::string_view name) {
  if (meshVersion != MeshLibrary::version()) {
    meshes.clear();
    meshVersion = MeshLibrary::version();
  }
  if (auto it = meshes.find(name); it != meshes.end()) return it->second.get();
  auto data = MeshLibrary::Find(name);
  if (!data) {
    if (warned.insert("mesh:" + std::string(name)).second) {
      WriteLog(LogSeverity::Warning, "no mesh named '" + std::string(name) + "'; not drawn");
    }
    // The null entry spares the lookup until the library changes. `warned` is not emptied with the
    // meshes, so a name is reported once.
    return meshes.emplace(std::string(name), nullptr).first->second.get();
  }
  return meshes.emplace(std::string(name), gl::GpuMesh::Upload(*data)).first->second.get();
}

const gl::GpuMesh* Renderer::Impl::RingMesh(float widthRatio) {
  // Rings differ only in their width; a hundredth of the radius is fine enough.
  const int key = std::clamp(static_cast<int>(std::lround(widthRatio * 100)), 1, 400);
  auto& slot = rings[key];
  if (!slot) {
    MeshData m = MakeRing(static_cast<float>(key) / 100.0f, kOpeningSegments);
    // MakeRing leaves the bounds unset; the library computes them for its own shapes, but this
    // ring does not pass through it.
    m.ComputeBounds();
    slot = gl::GpuMesh::Upload(m);
  }
  return slot.get();
}

GLuint Renderer::Impl::TextureFor(std::string_view path) {
  // 0 tells the caller there is no texture, while a path that yields none gets the white one.
  if (path.empty()) return 0;
  const GLuint t = textures.Get(path).texture.get();
  return t ? t : textures.white();
}

// Fills the destination from the source with one pass, or with all of them when `pass` is
// negative. Every pass reads the same source, so a later pass sees an earlier one's result only by
// blending over it. Returning early leaves the destination as it was cleared.
void Renderer::Impl::Blit(const RenderTexture& source, const RenderTexture& destination,
                          const EffectMaterial* material, int pass) {
  gl::Target* src = targets.Find(source);
  gl::Target* dst = targets.Find(destination);
  const bool toOutput = destination.id == kOutputTexture && output.active;
  if (!src || (!dst && !toOutput)) return;
  gl::ProgramSet* set = material ? ProgramFor(material->shader()) : Program("Internal/Blit");
  if (!set) return;  // an effect without a working shader writes nothing
  const int passes = static_cast<int>(set->passes.size());
  if (pass >= passes) {
    if (warned.insert("pass:" + set->shader->name() + std::to_string(pass)).second) {
      WriteLog(LogSeverity::Warning, set->shader->name() + " has no pass " + std::to_string(pass));
    }
    return;
  }
  if (toOutput) {
    glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
    glViewport(output.x, output.y, output.width, output.height);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo.get());
    glViewport(0, 0, dst->width, dst->height);
  }
  // The viewport is enough to bound the drawing, because a triangle is clipped to it.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const bool blend = set->shader && set->shader->state().blend;
  if (blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  // For three passes, -1 runs 0, 1 and 2, while 1 runs just pass 1.
  for (int i = pass < 0 ? 0 : pass; i < (pass < 0 ? passes : pass + 1); ++i) {
    const gl::Program& p = *set->passes[static_cast<size_t>(i)];
    p.Use();
    int unit = 0;
    // Pooled pictures serve many uses, so each binding sets its filter.
    const auto bindTexture = [&](std::string_view name, const gl::Target* t, GLint filter) {
      // GL drops uniforms a shader does not use, and their location is negative. Such a texture
      // takes no unit, so the units stay consecutive.
      if (!t || p.Location(name) < 0) return;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, t->color.get());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      p.Set(name, unit);
      const std::string texel = std::string(name) + "_TexelSize";
      // For a 1440x810 picture this is (1/1440, 1/810, 1440, 810): the step to the next pixel,
      // then the size.
      p.Set(texel, Vec4(1.0f / static_cast<float>(t->width), 1.0f / static_cast<float>(t->height),
                        static_cast<float>(t->width), static_cast<float>(t->height)));
      ++unit;
    };
    const bool sameSize = toOutput ? (src->width == output.width && src->height == output.height)
                                   : (src->width == dst->width && src->height == dst->height);
    // Nearest copies pixel for pixel, which works only at equal sizes; a stretched source needs
    // linear.
    bindTexture("_MainTex", src, set->shader->state().exactSource && sameSize ? GL_NEAREST : GL_LINEAR);
    // Linear filtering would mix values across an object's edge into a normal and depth that
    // belong to neither side.
    if (depthNormals) bindTexture("_CameraDepthNormalsTexture", targets.Find(depthNormals), GL_NEAREST);
    if (material) {
      for (const auto& [name, value] : material->values()) {
        if (const auto* f = std::get_if<float>(&value)) p.Set(name, *f);
        if (const auto* v = std::get_if<Vec4>(&value)) p.Set(name, *v);
        if (const auto* m = std::get_if<Mat4>(&value)) p.Set(name, *m);
        if (const auto* a = std::get_if<std::vector<Vec4>>(&value)) p.Set(name, *a);
        // A handle the pool does not find is passed over by bindTexture's null check.
        if (const auto* t = std::get_if<RenderTexture>(&value)) bindTexture(name, targets.Find(*t), GL_LINEAR);
      }
    }
    DrawFullScreen();
  }
  // glBindTexture acts on the active unit, so later code that binds without choosing one expects
  // unit 0.
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
}

}  // namespace engine
