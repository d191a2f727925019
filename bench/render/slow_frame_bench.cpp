// A level drawn at the machine's pace and with the renderer slowed to about
// 20 frames a second: the game's ticks follow real time, so the level takes
// the same wall time either way and ends with the same result, which is the
// result of the same level headless. The bot plays through the real screens;
// the picture is drawn offscreen at 720 x 1280, at a fixed quality (high
// unless asked). Each run has a process of its own (the game keeps
// class-wide state).
//
//   SDL_VIDEODRIVER=offscreen slow_frame_bench [--level N] [--seed S] [--slow-fps F] [--quality high|low]
//   taskset -c 0,1 env LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen slow_frame_bench
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/offscreen.h"
#include "engine/time/paced_runner.h"
#include "game/flow/boot.h"
#include "game/match/level_run.h"
#include "game/state/local_data_mgr.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Settings {
  int level = 23;
  uint64_t seed = 7;
  double slowFps = 20;
  engine::RenderQuality quality;
};

// One run of the level: headless when `fps` is 0, else drawn, at most
// `fps` pictures a second (no limit when it is negative). Prints one JSON
// line: the level's report, its wall time and the pictures drawn meanwhile.
int PlayOnce(const Settings& s, double fps) {
  engine::SetLogToStderr(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto dir =
      std::filesystem::temp_directory_path() / ("sinkhole-slow-frame-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::DataFolder::Set(dir.string());
  sinkhole::LocalDataMgr::ReadOnly = true;
  engine::Random::Seed(s.seed);

  std::unique_ptr<engine::OffscreenRenderer> out;
  if (fps != 0) {
    std::string error;
    engine::RendererOptions options;
    options.quality = s.quality;
    out = engine::OffscreenRenderer::Create(720, 1280, error, options);
    if (!out) {
      std::fprintf(stderr, "slow_frame_bench: %s\n", error.c_str());
      return 1;
    }
  }
  engine::World world;
  sinkhole::BootGame(world);
  auto* run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
  run->level = s.level;
  run->useBot = true;
  run->withScreens = fps != 0;
  const engine::Ref<sinkhole::LevelRun> ref(run);

  Clock::time_point started{}, ended{};
  int pictures = 0;
  const auto playing = [&] { return ref->startFrame >= 0 && !ref->done; };
  if (out) {
    world.SetRenderHook([&] {
      const auto t0 = Clock::now();
      out->DrawOnly(world);
      glFinish();  // the picture is done, as a swap would wait for it
      if (playing()) ++pictures;
      // The slowed renderer: each picture takes 1/fps, however quick the GL.
      if (fps > 0) {
        const auto due =
            t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / fps));
        while (Clock::now() < due) {
        }
      }
    });
  }
  const auto until = [&] {
    if (started == Clock::time_point{} && ref->startFrame >= 0) started = Clock::now();
    if (ref->done) ended = Clock::now();
    return ref->done;
  };
  const int64_t limit = 60 * 60 * 5;
  if (out) {
    engine::PacedRunner().Run(world, limit, until);
  } else {
    engine::HeadlessRunner().Run(world, limit, until);
  }
  world.SetRenderHook({});
  nlohmann::json line;
  line["report"] = ref->ReportJson();
  line["done"] = ref->done;
  line["wall"] = std::chrono::duration<double>(ended - started).count();
  line["pictures"] = pictures;
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
  sinkhole::ShutdownGame();
  std::filesystem::remove_all(dir);
  return 0;
}

// PlayOnce in a child process; its JSON line, or nothing.
nlohmann::json InChild(const Settings& s, double fps) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  std::fflush(stdout);  // or the child prints it again
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    _exit(PlayOnce(s, fps));
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return nlohmann::json::parse(text, nullptr, false);
}

std::string Outcome(const nlohmann::json& report) {
  std::string text = report.value("won", false) ? "won" : "lost";
  text += ", " + std::to_string(report.value("blocks", 0)) + " blocks, signboards";
  for (const auto& segment : report.value("segments", nlohmann::json::array())) {
    text += " " + std::to_string(segment.value("score", 0)) + "/" + std::to_string(segment.value("sum", 0)) +
            " " + segment.value("rating", "");
  }
  return text;
}
}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--level") s.level = std::clamp(std::atoi(argv[i + 1]), 1, 999);
    if (a == "--seed") s.seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (a == "--slow-fps") s.slowFps = std::clamp(std::atof(argv[i + 1]), 5.0, 59.0);
    if (a == "--quality") s.quality.shadows = s.quality.optionalEffects = std::string(argv[i + 1]) != "low";
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("level %d with the bot, seed %llu, 720x1280, quality %s (fixed), %s llvmpipe threads\n",
              s.level, static_cast<unsigned long long>(s.seed), s.quality.shadows ? "high" : "low",
              threads ? threads : "all");
  const nlohmann::json headless = InChild(s, 0);
  const nlohmann::json full = InChild(s, -1);
  const nlohmann::json slow = InChild(s, s.slowFps);
  for (const nlohmann::json* r : {&headless, &full, &slow}) {
    if (r->is_discarded() || r->is_null() || !r->value("done", false)) {
      std::fprintf(stderr, "slow_frame_bench: a run did not finish the level: %s\n", r->dump().c_str());
      return 1;
    }
  }
  const auto report = [](const nlohmann::json& r) { return nlohmann::json::parse(r.value("report", "{}")); };
  const int64_t ticks = report(headless).value("frames", 0);
  std::printf("  headless:        %lld ticks = %.2f s of game; %s\n", static_cast<long long>(ticks),
              static_cast<double>(ticks) / 60, Outcome(report(headless)).c_str());
  const auto print = [&](const char* name, const nlohmann::json& r) {
    const double wall = r.value("wall", 0.0);
    std::printf("  %-16s %5.1f pictures a second, wall %.2f s for %lld ticks; %s\n", name,
                r.value("pictures", 0) / std::max(wall, 1e-9), wall,
                static_cast<long long>(report(r).value("frames", 0)), Outcome(report(r)).c_str());
  };
  print("machine's pace:", full);
  print("slowed renderer:", slow);
  const double ratio = slow.value("wall", 0.0) / std::max(full.value("wall", 0.0), 1e-9);
  const bool same = slow.value("report", "") == full.value("report", "") &&
                    full.value("report", "") == headless.value("report", "");
  std::printf("  wall time slowed / at the machine's pace: %.3f; results %s\n", ratio,
              same ? "identical, and as headless" : "DIFFER");
  return same ? 0 : 1;
}
