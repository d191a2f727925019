// Frame times of the renderer on a heavy level-like scene at 720 x 1280:
// ~2,000 instanced blocks on a track, a hole opening, the shadowing sun, a
// full-screen effect and a HUD with text. Prints the median and the 99th
// percentile of 600 frames for a few set-ups, the time from start to the
// first drawn frame and the resident memory.
//
//   render_bench [--frames N] [--blocks N] [--shadow-map N] [--soft-shadows 1|0|-1]
//   SDL_VIDEODRIVER=offscreen render_bench
//   taskset -c 0,1 env LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen render_bench
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/image_effect.h"
#include "engine/render/offscreen.h"
#include "engine/render/shader.h"
#include "render/test_scene.h"

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

// One full-screen pass, as the game's grey or blur effects add.
class TintEffect final : public engine::ImageEffect {
 public:
  void OnRenderImage(const engine::RenderTexture& source, const engine::RenderTexture& destination) override {
    if (!material_) {
      auto shader = engine::Shader::Find("Effects/Grey");
      if (!shader) return;
      material_ = std::make_unique<engine::EffectMaterial>(shader);
    }
    material_->SetFloat("_LuminosityAmount", 0.25f);
    engine::Graphics::Blit(source, destination, *material_, 0);
  }

 private:
  std::unique_ptr<engine::EffectMaterial> material_;
};

struct Setup {
  const char* name;
  bool shadows;
  bool effect;
  bool hud;
  float scale;  // of the scene's pixels in each direction
};

struct Result {
  double median = 0, p99 = 0, mean = 0;
  int drawCalls = 0, instances = 0, casters = 0;
  // Mean milliseconds the frame spends handing each part to the driver.
  double gather = 0, shadow = 0, scene = 0, ui = 0, effects = 0, finish = 0;
};

long ResidentKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return 0;
}

Result Measure(engine::OffscreenRenderer& out, const Setup& s, int frames, int blocks, double* firstFrameMs) {
  engine::World world;
  render_test::SceneOptions o;
  o.blocks = blocks;
  o.shadows = s.shadows;
  o.hud = s.hud;
  render_test::Scene scene = render_test::BuildTrackScene(o);
  scene.camera->GetComponent<engine::Camera>()->farClip = 160;
  engine::RenderSettings::Current().shadowDistance = 60;
  if (s.effect) scene.camera->AddComponent<TintEffect>();
  out.renderer().SetRenderScale(s.scale);
  world.SetRenderHook([&] { out.DrawOnly(world); });
  std::vector<double> times;
  times.reserve(static_cast<size_t>(frames));
  Result r;
  for (int i = 0; i < frames; ++i) {
    // The camera and the hole run along the track as in play.
    const float z = static_cast<float>(i % 600) * 0.15f;
    scene.camera->transform().SetPosition({0, 15, -9 + z});
    scene.hole->transform().SetPosition({std::sin(static_cast<float>(i) * 0.02f) * 3.0f, 0, 4 + z});
    if (scene.score) scene.score->text = std::to_string(i);
    const auto t0 = Clock::now();
    world.Frame(1.0f / 60.0f);
    const auto t1 = Clock::now();
    glFinish();  // the picture is done, as a swap would wait for it
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (i >= 5) {
      const engine::RenderStats& st = out.renderer().stats();
      r.gather += st.gatherMs;
      r.shadow += st.shadowMs;
      r.scene += st.sceneMs;
      r.ui += st.uiMs;
      r.effects += st.effectsMs;
      r.finish += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    }
    if (i == 0 && firstFrameMs) {
      *firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
    }
    times.push_back(ms);
  }
  r.drawCalls = out.renderer().stats().drawCalls;
  r.instances = out.renderer().stats().instances;
  r.casters = out.renderer().stats().shadowCasters;
  // The first frames build shaders and meshes; the steady state is what counts.
  times.erase(times.begin(), times.begin() + std::min<size_t>(5, times.size()));
  if (times.empty()) return r;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  r.median = sorted[sorted.size() / 2];
  r.p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(static_cast<double>(sorted.size()) * 0.99))];
  for (double t : times) r.mean += t;
  const double n = static_cast<double>(times.size());
  r.mean /= n;
  for (double* part : {&r.gather, &r.shadow, &r.scene, &r.ui, &r.effects, &r.finish}) *part /= n;
  return r;
}
}  // namespace

int main(int argc, char** argv) {
  int frames = 600, blocks = 2000, shadowMap = engine::RendererOptions{}.shadowMapSize;
  int soft = engine::RendererOptions{}.softShadows;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--frames") frames = std::max(10, std::atoi(argv[i + 1]));
    if (a == "--blocks") blocks = std::max(0, std::atoi(argv[i + 1]));
    if (a == "--shadow-map") shadowMap = std::clamp(std::atoi(argv[i + 1]), 256, 8192);
    if (a == "--soft-shadows") soft = std::atoi(argv[i + 1]);
  }
  std::string error;
  engine::RendererOptions options;
  options.shadowMapSize = shadowMap;
  options.softShadows = soft;
  auto out = engine::OffscreenRenderer::Create(720, 1280, error, options);
  if (!out) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("renderer: %s, %s threads; 720x1280, %d blocks, shadow map %d (%s edges), %d frames\n",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), threads ? threads : "all", blocks, shadowMap,
              soft > 0 ? "soft" : soft == 0 ? "one-tap" : "automatic", frames);
  const Setup setups[] = {
      {"shadows + effect + HUD", true, true, true, 1.0f},
      {"shadows + HUD", true, false, true, 1.0f},
      {"no shadows, HUD", false, false, true, 1.0f},
      // What the window falls back to on a machine too slow for all pixels.
      {"all on, scene at 0.8", true, true, true, 0.8f},
      {"all on, scene at 0.7", true, true, true, 0.7f},
  };
  double firstFrame = 0;
  bool first = true;
  for (const Setup& s : setups) {
    const Result r = Measure(*out, s, frames, blocks, first ? &firstFrame : nullptr);
    if (first) std::printf("start to first drawn frame: %.0f ms\n", firstFrame);
    first = false;
    std::printf("%-24s median %6.2f ms  p99 %6.2f ms  mean %6.2f ms  (%d draw calls, %d meshes, %d casters)\n", s.name,
                r.median, r.p99, r.mean, r.drawCalls, r.instances, r.casters);
    std::printf("%-24s gather %.2f, shadow %.2f, scene %.2f, UI %.2f, effects %.2f, waiting for the driver %.2f\n", "",
                r.gather, r.shadow, r.scene, r.ui, r.effects, r.finish);
  }
  std::printf("resident memory: %ld MB now, %ld MB peak\n", ResidentKb("VmRSS:") / 1024, ResidentKb("VmHWM:") / 1024);
  return 0;
}
