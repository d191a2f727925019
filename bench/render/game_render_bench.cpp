// Frame times of the real game drawn at 720 x 1280: the saved level is 45
// (three segments, the heaviest pool), the game starts, the splash hands
// over to the menu, and the autoplay driver taps start and steers with the
// bot through the play screen, as a player would. Each set-up runs in a
// process of its own (the game keeps class-wide state), measures the first
// `--frames` frames of play, and prints the median and 99th percentile of
// whole frames (game update, drawing and the driver finishing the picture),
// the time from the start of the process to the first drawn frame of the
// splash, and the resident memory while playing.
//
//   game_render_bench [--frames N] [--only NAME] [--scale F] [--quality high|low] [--phases] [--still K]
//                     [--shot FILE.png]
//
// The quality is fixed, high unless asked (the window's auto would follow
// the frame times, and figures would not compare).
//   SDL_VIDEODRIVER=offscreen game_render_bench
//   taskset -c 0,1 env LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen game_render_bench
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/process_status.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/image.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/offscreen.h"
#include "engine/scene/render_components.h"
#include "framework/ui/ui_panel.h"
#include "game/autoplay/auto_play.h"
#include "game/flow/boot.h"
#include "game/holes/follow_camera.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game/screens/ui_splash_panel.h"
#include "game/state/common_data.h"

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

struct Options {
  int frames = 600;
  float scale = 1;
  bool phases = false;
  int still = 0;
  std::string only, shot;
  engine::RenderQuality quality;
};

struct Setup {
  const char* name;
  bool shadows;
  bool grey;  // the revive prompt's grey screen, on for the whole run
};

template <class T>
T* Shown(vorn::UiPanel* layer) {
  if (!layer) return nullptr;
  T* p = layer->GetChildPanel<T>();
  return p && p->object().activeInHierarchy() ? p : nullptr;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * q))];
}

// FILE.png becomes FILE-shadows-grey-effect.png for the set-up "shadows + grey effect".
void SaveShot(const engine::Bitmap& picture, const std::string& file, const std::string& setup) {
  std::string tag;
  for (const char c : setup) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      tag += c;
    } else if (!tag.empty() && tag.back() != '-') {
      tag += '-';
    }
  }
  const std::filesystem::path path(file);
  const auto named = path.parent_path() / (path.stem().string() + "-" + tag + path.extension().string());
  if (!engine::WritePng(named.string(), picture))
    std::fprintf(stderr, "game_render_bench: cannot write %s\n", named.c_str());
}

// What each part of the renderer took, frame by frame.
struct Phases {
  std::vector<double> gather, shadow, scene, ui, effects;
  void Add(const engine::RenderStats& st) {
    gather.push_back(st.gatherMs);
    shadow.push_back(st.shadowMs);
    scene.push_back(st.sceneMs);
    ui.push_back(st.uiMs);
    effects.push_back(st.effectsMs);
  }
  std::string Medians() const {
    char text[160];
    std::snprintf(text, sizeof text, "gather %.2f, shadow map %.2f, scene %.2f, UI %.2f, effects %.2f ms",
                  Percentile(gather, 0.5), Percentile(shadow, 0.5), Percentile(scene, 0.5),
                  Percentile(ui, 0.5), Percentile(effects, 0.5));
    return text;
  }
};

// One set-up from start-up to the end of the measured frames; 0 when it ran.
int Run(const Setup& s, const Options& o, bool printStartup, Clock::time_point start) {
  const int frames = o.frames;
  engine::SetLogToStderr(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto dir =
      std::filesystem::temp_directory_path() / ("sinkhole-render-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "LocalDataMgr.json") << R"({"Level":45})";
  engine::DataFolder::Set(dir.string());
  engine::Random::Seed(45);

  std::string error;
  engine::RendererOptions renderOptions;
  renderOptions.quality = o.quality;
  renderOptions.finishPhases = o.phases;
  auto out = engine::OffscreenRenderer::Create(720, 1280, error, renderOptions);
  if (!out) {
    std::fprintf(stderr, "game_render_bench: %s\n", error.c_str());
    return 1;
  }
  out->renderer().SetRenderScale(o.scale);
  engine::World world;
  world.SetRenderHook([&] { out->DrawOnly(world); });
  sinkhole::BootGame(world);

  const auto frame = [&] {
    world.Frame(1.0f / 60.0f);
    glFinish();  // the picture is done, as a swap would wait for it
  };
  // Start-up: until a frame has drawn the splash.
  int guard = 0;
  while (!Shown<sinkhole::UiSplashPanel>(vorn::PanelRoot::PopPanel()) && ++guard < 600) {
    frame();
  }
  frame();
  const double startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

  sinkhole::AutoPlay::Start(1, nullptr);
  guard = 0;
  while (!(Shown<sinkhole::UiGKPlayPanel>(vorn::PanelRoot::WinPanel()) && sinkhole::CommonData::GameStart) &&
         ++guard < 60 * 60) {
    frame();
  }
  if (!sinkhole::CommonData::GameStart) {
    std::fprintf(stderr, "game_render_bench: the level did not start\n");
    return 1;
  }
  for (engine::Light* l : world.FindAll<engine::Light>()) l->shadows = l->shadows && s.shadows;
  sinkhole::FollowCamera::ActiveCameraGrey(s.grey);

  const auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  const double cpuStart = cpuMs();
  std::vector<double> times, renderTimes;
  Phases phases;
  times.reserve(static_cast<size_t>(frames));
  double drawCalls = 0, meshes = 0, triangles = 0, shadowTriangles = 0;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    frame();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    const engine::RenderStats& st = out->renderer().stats();
    renderTimes.push_back(st.gatherMs + st.shadowMs + st.sceneMs + st.uiMs + st.effectsMs);
    phases.Add(st);
    drawCalls += st.drawCalls;
    meshes += st.instances;
    triangles += st.triangles;
    shadowTriangles += st.shadowTriangles;
  }
  const double cpuPerFrame = (cpuMs() - cpuStart) / frames;
  if (!o.shot.empty()) SaveShot(out->Read(), o.shot, s.name);
  const long rss = bench::StatusKb("VmRSS:") / 1024, peak = bench::StatusKb("VmHWM:") / 1024;
  if (printStartup) std::printf("start to the first drawn frame of the splash: %.0f ms\n", startupMs);
  std::printf(
      "%-28s median %6.2f ms  p99 %6.2f ms  (renderer's CPU share: median %.2f ms; %.0f draw calls, %.0f "
      "meshes)\n",
      s.name, Percentile(times, 0.5), Percentile(times, 0.99), Percentile(renderTimes, 0.5),
      drawCalls / frames, meshes / frames);
  std::printf("%-28s processor time %.2f ms a frame (all threads); resident memory %ld MB, peak %ld MB\n", "",
              cpuPerFrame, rss, peak);
  std::printf("%-28s medians%s: %s; %.0f scene triangles, %.0f shadow map triangles\n", "",
              o.phases ? " (each part finished)" : "", phases.Medians().c_str(), triangles / frames,
              shadowTriangles / frames);
  if (o.still > 0) {
    // The same picture again and again: steadier than frames of play for
    // comparing two builds on a busy machine.
    std::vector<double> drawn;
    Phases stillPhases;
    const double stillStart = cpuMs();
    for (int i = 0; i < o.still; ++i) {
      const auto t0 = Clock::now();
      out->DrawOnly(world);
      glFinish();
      drawn.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      stillPhases.Add(out->renderer().stats());
    }
    std::printf("%-28s the last frame drawn %d more times: median %.2f ms, processor time %.2f ms (%s)\n", "",
                o.still, Percentile(drawn, 0.5), (cpuMs() - stillStart) / o.still,
                stillPhases.Medians().c_str());
  }
  std::fflush(stdout);
  sinkhole::ShutdownGame();
  std::filesystem::remove_all(dir);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--phases") o.phases = true;
    if (i + 1 >= argc) continue;
    if (a == "--frames") o.frames = std::max(10, std::atoi(argv[++i]));
    if (a == "--only") o.only = argv[++i];
    if (a == "--scale") o.scale = static_cast<float>(std::atof(argv[++i]));
    if (a == "--shot") o.shot = argv[++i];
    if (a == "--still") o.still = std::max(0, std::atoi(argv[++i]));
    if (a == "--quality") o.quality.shadows = o.quality.optionalEffects = std::string(argv[++i]) != "low";
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf(
      "the game on level 45 with the bot, 720x1280, scene at %.2f, %s llvmpipe threads, %d frames, quality "
      "%s (fixed)\n",
      o.scale, threads ? threads : "all", o.frames, o.quality.shadows ? "high" : "low");
  std::fflush(stdout);
  const Setup setups[] = {
      {"shadows + grey effect", true, true},
      {"shadows", true, false},
      {"no shadows, no effect", false, false},
  };
  bool first = true;
  int failures = 0;
  for (const Setup& s : setups) {
    if (!o.only.empty() && o.only != s.name) continue;
    // The game's state is class-wide: each set-up gets a fresh process.
    const Clock::time_point start = first ? kProcessStart : Clock::now();
    if (!o.only.empty()) return Run(s, o, true, start);  // one set-up: no need for a process of its own
    const pid_t child = fork();
    if (child == 0) _exit(Run(s, o, first, start));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    first = false;
  }
  return failures == 0 ? 0 : 1;
}
