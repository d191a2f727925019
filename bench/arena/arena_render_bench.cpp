// Frame times of an arena match drawn at 720 x 1280, as the level's render
// benchmark measures the level: a royale (twenty holes) on the real city,
// started as by the menu, the player's hole steered by the bot behind the
// arena's play screen. Measures `--frames` frames once the match runs and
// prints the median and 99th percentile of whole frames (game update,
// drawing and finishing the picture).
//
//   SDL_VIDEODRIVER=offscreen arena_render_bench [--frames N] [--kind royale|classic|solo] [--phases]
//   [--still K]
//                                                [--quality high|low]
//
// The quality is fixed, high unless asked (the window's auto would follow
// the frame times, and figures would not compare).
//
// The breakdown times what each part of a frame hands to the GL; the driver
// may draw the pixels later, during another part. With `--phases` every
// part waits for its pixels, so the parts' times include the rasterisation
// (and the whole frame is slower, as nothing overlaps). `--still K` then
// draws the last frame's state K more times with the game paused: the same
// picture every time, which compares two builds' drawing more steadily than
// frames of play on a busy machine.
//   taskset -c 0,1 env LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen arena_render_bench
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/process_status.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/offscreen.h"
#include "game/arena/arena_director.h"
#include "game/flow/boot.h"
#include "game/match/arena_run.h"
#include "game/state/local_data_mgr.h"
#include "game/world/scene_tools.h"

namespace {
using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * q))];
}
}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  std::string kindName = "royale";
  engine::RendererOptions options;
  int still = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--phases") options.finishPhases = true;
    if (i + 1 >= argc) continue;
    if (a == "--frames") frames = std::max(10, std::atoi(argv[++i]));
    if (a == "--kind") kindName = argv[++i];
    if (a == "--still") still = std::max(0, std::atoi(argv[++i]));
    if (a == "--quality")
      options.quality.shadows = options.quality.optionalEffects = std::string(argv[++i]) != "low";
  }
  const auto kind = sinkhole::ParseArenaKind(kindName);
  if (!kind) {
    std::fprintf(stderr, "arena_render_bench: --kind takes royale, classic or solo\n");
    return 2;
  }
  engine::SetLogToStderr(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto dir =
      std::filesystem::temp_directory_path() / ("sinkhole-arena-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::DataFolder::Set(dir.string());
  sinkhole::LocalDataMgr::ReadOnly = true;
  engine::Random::Seed(21);

  std::string error;
  auto out = engine::OffscreenRenderer::Create(720, 1280, error, options);
  if (!out) {
    std::fprintf(stderr, "arena_render_bench: %s\n", error.c_str());
    return 1;
  }
  engine::World world;
  world.SetRenderHook([&] { out->DrawOnly(world); });
  sinkhole::BootGame(world);
  auto* run = engine::SceneObject::Create("[ArenaRun]")->AddComponent<sinkhole::ArenaRun>();
  run->kind = *kind;
  run->useBot = true;
  run->withScreens = true;
  const auto frame = [&] {
    world.Frame(1.0f / 60.0f);
    glFinish();  // the picture is done, as a swap would wait for it
  };
  using Phase = sinkhole::ArenaDirector::Phase;
  for (int guard = 0; guard < 60 * 30; ++guard) {
    if (sinkhole::ArenaDirector::Exists() && sinkhole::ArenaDirector::Instance()->phase() == Phase::Running)
      break;
    frame();
  }
  const auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  const double cpuStart = cpuMs();
  std::vector<double> times, gather, shadow, scene, ui, effects, update;
  times.reserve(static_cast<size_t>(frames));
  double meshes = 0, casters = 0, triangles = 0, shadowTriangles = 0;
  for (int i = 0; i < frames && sinkhole::ArenaDirector::Instance()->phase() == Phase::Running; ++i) {
    const auto t0 = Clock::now();
    frame();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    const engine::RenderStats& st = out->renderer().stats();
    gather.push_back(st.gatherMs);
    shadow.push_back(st.shadowMs);
    scene.push_back(st.sceneMs);
    ui.push_back(st.uiMs);
    effects.push_back(st.effectsMs);
    update.push_back(times.back() - st.gatherMs - st.shadowMs - st.sceneMs - st.uiMs - st.effectsMs);
    meshes += st.instances;
    casters += st.shadowCasters;
    triangles += st.triangles;
    shadowTriangles += st.shadowTriangles;
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  const engine::RenderStats& st = out->renderer().stats();
  std::printf(
      "arena %s, 720x1280, %s llvmpipe threads, %zu frames, %zu buildings: median %.2f ms  p99 %.2f ms\n",
      kindName.c_str(), threads ? threads : "all", times.size(), sinkhole::SceneTools::Buildings.size(),
      Percentile(times, 0.5), Percentile(times, 0.99));
  std::printf("  quality %s, fixed\n", options.quality.shadows ? "high" : "low");
  const double n = static_cast<double>(std::max<size_t>(1, times.size()));
  std::printf("  processor time %.2f ms a frame (all threads); resident memory %ld MB, peak %ld MB\n",
              (cpuMs() - cpuStart) / n, bench::StatusKb("VmRSS:") / 1024, bench::StatusKb("VmHWM:") / 1024);
  std::printf(
      "  medians%s: gather %.2f, shadow map %.2f, scene %.2f, UI %.2f, effects %.2f, the rest (game, GL "
      "finish)"
      " %.2f ms; %.0f meshes, %.0f shadow casters, %d draw calls (UI %d)\n",
      options.finishPhases ? " (each part finished)" : "", Percentile(gather, 0.5), Percentile(shadow, 0.5),
      Percentile(scene, 0.5), Percentile(ui, 0.5), Percentile(effects, 0.5), Percentile(update, 0.5),
      meshes / n, casters / n, st.drawCalls, st.uiDrawCalls);
  std::printf("  %.0f scene triangles, %.0f shadow map triangles a frame\n", triangles / n,
              shadowTriangles / n);
  if (still > 0) {
    std::vector<double> drawn;
    gather.clear(), shadow.clear(), scene.clear(), ui.clear();
    for (int i = 0; i < still; ++i) {
      const auto t0 = Clock::now();
      out->DrawOnly(world);
      glFinish();
      drawn.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      const engine::RenderStats& s = out->renderer().stats();
      gather.push_back(s.gatherMs);
      shadow.push_back(s.shadowMs);
      scene.push_back(s.sceneMs);
      ui.push_back(s.uiMs);
    }
    std::printf(
        "  the last frame drawn %d more times: median %.2f ms (gather %.2f, shadow map %.2f, scene %.2f, UI "
        "%.2f)\n",
        still, Percentile(drawn, 0.5), Percentile(gather, 0.5), Percentile(shadow, 0.5),
        Percentile(scene, 0.5), Percentile(ui, 0.5));
  }
  sinkhole::ShutdownGame();
  std::filesystem::remove_all(dir);
  return times.empty() ? 1 : 0;
}
