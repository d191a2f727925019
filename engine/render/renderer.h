#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/graphics.h"

namespace engine {

class World;

// What the renderer may leave out to keep to its time: the sun's shadows,
// and the screen effects that only dress the picture (ImageEffect::optional;
// the grey of a swallowed player is not one of them: it tells the player
// something, and without the optional effects it is drawn from a picture
// of three quarters the size, which its pass stretches back).
struct RenderQuality {
  bool shadows = true;
  bool optionalEffects = true;
  bool operator==(const RenderQuality&) const = default;
};

struct RendererOptions {
  int shadowMapSize = 1024;
  // Shadow edges: 1 soft (four filtered taps), 0 one filtered tap, -1 soft
  // unless the GL is a software renderer (llvmpipe), where taps cost most.
  int softShadows = -1;
  // Scene cameras draw this fraction of their pixels in each direction and
  // are stretched to fit (UI cameras always draw them all).
  float renderScale = 1;
  // Each timed phase waits for the GL to finish its pixels, so that the
  // phase times include the driver's rasterisation (for benchmarks: it
  // costs the overlap of drawing with the next phase's submission).
  bool finishPhases = false;
  RenderQuality quality;
};

// What the last frame drew, for tests and the benchmark.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int instances = 0;  // scene meshes drawn, all cameras
  int culled = 0;     // scene meshes outside a camera's view
  int shadowCasters = 0;
  int triangles = 0;        // scene meshes, all cameras
  int shadowTriangles = 0;  // shadow casters
  int holes = 0;
  int uiElements = 0;
  int uiDrawCalls = 0;
  int uiUploads = 0;  // UI vertex buffers written: a canvas drawn as last frame writes none
  int pictures = 0;   // render targets held for cameras and effects
  int texts = 0;      // drawn text pictures kept for reuse
  // Milliseconds spent handing each part to the GL (the driver may finish
  // the pixels later): gathering, shadow map, cameras' scenes, UI, effects.
  float gatherMs = 0, shadowMs = 0, sceneMs = 0, uiMs = 0, effectsMs = 0;
};

// Draws a world through OpenGL 3.3: every enabled camera in depth order with
// its clear flags and culling mask, lit meshes with a shadowed sun, hole
// openings cut into the ground, post effects, and the UI canvases. Needs a
// current GL context for its whole life; while it draws, it is the
// graphics device that post effects use.
class Renderer final : public GraphicsDevice {
 public:
  explicit Renderer(RendererOptions options = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws into the framebuffer `framebuffer` (0: the window's) of the given
  // size in pixels, with the picture's origin at `x`, `y` inside it.
  void Render(World& world, uint32_t framebuffer, int x, int y, int width, int height);
  const RenderStats& stats() const;

  // Fraction (0.5 … 1) of the pixels, in each direction, that scene cameras
  // draw; the window lowers it on a machine too slow for the full picture.
  void SetRenderScale(float scale);
  float renderScale() const;
  // What is drawn of the sun's shadows and the screen effects; the window
  // lowers it on a machine too slow for everything.
  void SetQuality(const RenderQuality& quality);
  const RenderQuality& quality() const;
  // The GL draws on the CPU (llvmpipe, softpipe).
  bool softwareRenderer() const;

  bool supportsImageEffects() const override { return true; }
  bool Supports(const Shader& shader) override;
  RenderTexture GetTemporary(int width, int height, bool depth) override;
  void ReleaseTemporary(const RenderTexture& texture) override;
  void Blit(const RenderTexture& source, const RenderTexture& destination, const EffectMaterial* material,
            int pass) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
