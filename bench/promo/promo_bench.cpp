// The promotion in the real game against the local promotion server
// (tools/promo_server/serve.py, started here on a free port of 127.0.0.1):
//
//  - the time from start-up to the games' icons and videos in memory and to
//    the banner on the menu (the splash alone takes 3 s);
//  - the main loop's cost per frame on the menu while the video teaser
//    plays, against the same menu with the teaser hidden: headless (the
//    game's update, the hand-over of decoded frames) and, when a GL context
//    can be had, drawn at 720 x 1280 (the frames' upload as well).
//
// Frames run at the pace of the clock, 60 a second, as the game runs, so
// that the video decodes on its thread as it would.
//
//   promo_bench [--frames N]
//   SDL_VIDEODRIVER=offscreen promo_bench
#include <epoxy/gl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/render/offscreen.h"
#include "engine/video/video_player.h"
#include "framework/ui/ui_panel.h"
#include "game/flow/boot.h"
#include "game/screens/ui_menu_panel.h"
#include "services/promotion/ui_banner_panel.h"
#include "services/promotion/ui_video_panel.h"
#include "services/promotion/vorn_ad_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
using sinkhole::VornAdManager;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * q))];
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The local server in a process of its own; it goes when this does.
class PromoServer {
 public:
  PromoServer() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      const std::string script = std::string(SINKHOLE_ASSET_DIR) + "/../tools/promo_server/serve.py";
      execlp("python3", "python3", script.c_str(), "--port", "0", "--quiet", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // The first line names the address: "serving DIR at http://127.0.0.1:PORT/".
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const size_t at = line.find("http://");
    if (at != std::string::npos) url_ = line.substr(at);
  }
  ~PromoServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::string url_;
};

template <class T>
T* Shown(vorn::UiPanel* layer) {
  if (!layer) return nullptr;
  T* p = layer->GetChildPanel<T>();
  return p && p->object().activeInHierarchy() ? p : nullptr;
}

struct Paced {
  engine::World& world;
  std::function<void()> draw;
  Clock::time_point next = Clock::now();

  // One frame of the game and how long the main thread took for it.
  double Step() {
    const auto t0 = Clock::now();
    world.Frame(1.0f / 60.0f);
    if (draw) draw();
    const double ms = Ms(Clock::now() - t0);
    next += std::chrono::microseconds(1000000 / 60);
    std::this_thread::sleep_until(next);
    return ms;
  }
};

struct Figures {
  double median, p99, cpu, ui;
  int64_t pictures;
};

// `shown` counts the teaser's pictures since its last Play, which each new
// video starts again.
Figures Measure(Paced& paced, int frames, engine::OffscreenRenderer* out, const engine::VideoPlayer& player) {
  std::vector<double> times, ui;
  const double cpu0 = CpuMs();
  int64_t pictures = 0, last = player.framesShown();
  for (int i = 0; i < frames; ++i) {
    times.push_back(paced.Step());
    if (out) ui.push_back(out->renderer().stats().uiMs);
    const int64_t now = player.framesShown();
    pictures += now >= last ? now - last : now;
    last = now;
  }
  return {Percentile(times, 0.5), Percentile(times, 0.99), (CpuMs() - cpu0) / frames, Percentile(ui, 0.5),
          pictures};
}

// Start-up to the menu with the teaser playing, then the teaser's cost.
int Run(const std::string& url, int frames, bool drawn) {
  engine::SetLogToStderr(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto dir =
      std::filesystem::temp_directory_path() / ("sinkhole-promo-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::DataFolder::Set(dir.string());
  VornAdManager::Settings.baseUrl = url;

  std::unique_ptr<engine::OffscreenRenderer> out;
  if (drawn) {
    std::string error;
    out = engine::OffscreenRenderer::Create(720, 1280, error);
    if (!out) {
      std::printf("drawn: no GL context (%s); run with SDL_VIDEODRIVER=offscreen\n", error.c_str());
      return 0;
    }
  }
  engine::World world;
  Paced paced{world, nullptr};
  if (out) {
    world.SetRenderHook([&] { out->DrawOnly(world); });
    paced.draw = [] { glFinish(); };
  }
  const auto start = Clock::now();
  sinkhole::BootGame(world);
  double loaded = 0, banner = 0, firstFrame = 0;
  for (int guard = 0; guard < 60 * 30 && (loaded == 0 || banner == 0); ++guard) {
    paced.Step();
    if (firstFrame == 0) firstFrame = Ms(Clock::now() - start);
    const VornAdManager* m = VornAdManager::Instance();
    if (loaded == 0 && m->IconDict.size() == 9 && m->VideoList.size() == 9) loaded = Ms(Clock::now() - start);
    if (banner == 0 && Shown<sinkhole::UiBannerPanel>(vorn::PanelRoot::PopPanel()))
      banner = Ms(Clock::now() - start);
  }
  auto* menu = Shown<sinkhole::UiMenuPanel>(vorn::PanelRoot::WinPanel());
  for (int i = 0; i < 60 && !(menu && Shown<sinkhole::UiVideoPanel>(menu)); ++i) paced.Step();
  auto* teaser = menu ? Shown<sinkhole::UiVideoPanel>(menu) : nullptr;
  if (!teaser || banner == 0) {
    std::printf("the promotion did not come up (icons %s, banner %s, teaser %s)\n", loaded ? "yes" : "no",
                banner ? "yes" : "no", teaser ? "yes" : "no");
    return 1;
  }
  if (!drawn) {
    std::printf(
        "start to the first frame: %.0f ms; to icons and videos in memory: %.0f ms; to the banner on the "
        "menu: %.0f ms\n",
        firstFrame, loaded, banner);
  }
  for (int i = 0; i < 30; ++i) paced.Step();
  const Figures playing = Measure(paced, frames, out.get(), *teaser->Player);
  VornAdManager::Instance()->HideVideo();
  for (int i = 0; i < 30; ++i) paced.Step();
  const Figures still = Measure(paced, frames, out.get(), *teaser->Player);
  std::printf(
      "%-9s menu with the teaser playing: median %.3f ms, p99 %.3f ms a frame (%lld video frames shown)\n",
      drawn ? "drawn" : "headless", playing.median, playing.p99, static_cast<long long>(playing.pictures));
  std::printf("%-9s menu with the teaser hidden:  median %.3f ms, p99 %.3f ms a frame\n", "", still.median,
              still.p99);
  std::printf(
      "%-9s the teaser's cost on the main thread: %+.3f ms a frame (median); all threads: %+.3f ms of "
      "processor time\n",
      "", playing.median - still.median, playing.cpu - still.cpu);
  if (out) {
    std::printf("%-9s the UI pass (uploading the teaser's frames): median %.3f ms playing, %.3f ms hidden\n",
                "", playing.ui, still.ui);
  }
  std::fflush(stdout);
  sinkhole::ShutdownGame();
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--frames") frames = std::max(60, std::atoi(argv[i + 1]));
  }
  const PromoServer server;
  if (server.url().empty()) {
    std::fprintf(stderr, "promo_bench: the local promotion server did not start\n");
    return 1;
  }
  std::printf("the promotion against %s: 9 games, teaser videos 256x144 at 12 fps; %d frames per figure\n",
              server.url().c_str(), frames);
  std::fflush(stdout);
  int failures = 0;
  // The game's state is class-wide: each run gets a process of its own.
  for (const bool drawn : {false, true}) {
    const pid_t child = fork();
    if (child == 0) _exit(Run(server.url(), frames, drawn));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
