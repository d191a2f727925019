// The arena's city drawn at 720 x 1280 from the arena camera, as the game
// shows it: median and 99th percentile of whole frames (update, drawing and
// the driver finishing the picture) at the play pose and at higher poses.
//
//   SDL_VIDEODRIVER=offscreen city_render_bench [--frames N]
//   taskset -c 0,1 env LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen city_render_bench
#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/offscreen.h"
#include "framework/ui/ui_root.h"
#include "game/flow/boot.h"
#include "game/holes/follow_camera.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/match/scene_mgr.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Pose {
  const char* name;
  engine::Vec3 at;
  int level;
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * q))];
}

int Run(const Pose& pose, int frames) {
  engine::SetLogToStderr(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto dir =
      std::filesystem::temp_directory_path() / ("sinkhole-city-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::DataFolder::Set(dir.string());
  engine::Random::Seed(14);
  std::string error;
  auto out = engine::OffscreenRenderer::Create(720, 1280, error);
  if (!out) {
    std::fprintf(stderr, "city_render_bench: %s\n", error.c_str());
    return 1;
  }
  engine::World world;
  sinkhole::BootGame(world);
  for (int i = 0; i < 10 && !sinkhole::SceneMgr::Exists(); ++i) world.Frame(1.0f / 60);
  sinkhole::SceneMgr& m = *sinkhole::SceneMgr::Instance();
  m.MapObj->SetActive(false);
  m.TrHole->SetActive(false);
  m.LevelObj->SetActive(true);
  if (vorn::UiRoot* ui = vorn::UiRoot::uiRoot.get()) ui->UiCanvas()->object().SetActive(false);
  // The player's hole, grown to the pose's level: the buildings it has
  // outgrown by more than 8 stop casting shadows, as in a match.
  sinkhole::Player* player = sinkhole::PlayerPool::LoadPlayer(pose.at, "Me|ArenaHole_0|skin_101|4DABF7|");
  if (!player) {
    std::fprintf(stderr, "city_render_bench: no player's hole\n");
    return 1;
  }
  while (player->RoleLevel < pose.level) player->AddScore(static_cast<int>(player->NeedExp - player->CurExp));
  engine::SceneObject* hole = &player->object();
  m.FollowCameraRig->SetParent(hole);
  m.FollowCameraRig->SetPlay();
  if (pose.level > 1) m.FollowCameraRig->Change(pose.level);
  for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60);  // the pose's tween; the bodies come to rest
  world.SetRenderHook([&] { out->DrawOnly(world); });
  std::vector<double> ms, gather, shadow, scene, ui;
  for (int i = 0; i < frames; ++i) {
    const auto start = Clock::now();
    // The camera drifts along the street, as it does behind a moving hole.
    hole->transform().Translate({0, 0, 0.15f}, engine::Space::World);
    world.Frame(1.0f / 60);
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    const auto& st = out->renderer().stats();
    gather.push_back(st.gatherMs), shadow.push_back(st.shadowMs), scene.push_back(st.sceneMs),
        ui.push_back(st.uiMs);
  }
  const auto& stats = out->renderer().stats();
  std::printf(
      "%-14s median %5.1f ms  p99 %5.1f ms  (%d draw calls, %d meshes drawn, %d culled, %d shadow casters)\n",
      pose.name, Percentile(ms, 0.5), Percentile(ms, 0.99), stats.drawCalls, stats.instances, stats.culled,
      stats.shadowCasters);
  std::printf("%-14s awake bodies at the end: %zu of %zu\n", "", world.physics().awakeBodyCount(),
              world.physics().bodyCount());
  std::printf(
      "%-14s renderer's CPU (median): gather %.2f ms, shadow map %.2f ms, scene %.2f ms, UI %.2f ms\n", "",
      Percentile(gather, 0.5), Percentile(shadow, 0.5), Percentile(scene, 0.5), Percentile(ui, 0.5));
  std::fflush(stdout);  // the process ends with _exit, which flushes nothing
  std::filesystem::remove_all(dir);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  int frames = 120;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--frames") frames = std::max(10, std::atoi(argv[i + 1]));
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("the arena's city, 720x1280, %s llvmpipe threads, %d frames a pose\n",
              threads ? threads : "all", frames);
  const Pose poses[] = {
      {"play pose", {24, 0, 24}, 1}, {"level 10", {-24, 0, -30}, 10}, {"level 20", {-24, 0, 24}, 20}};
  for (const Pose& p : poses) {
    // The game's state is class-wide: each pose gets a process of its own.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) _exit(Run(p, frames));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("%-14s failed\n", p.name);
      return 1;
    }
  }
  return 0;
}
