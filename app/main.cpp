#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/language.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/desktop_runner.h"
#include "engine/render/screenshot_runner.h"
#include "engine/time/runner.h"
#include "framework/core/log.h"
#include "framework/resources/bundle_asset_source.h"
#include "game/boot.h"
#include "game/flow/game_start.h"
#include "game/flow/local_data_mgr.h"
#include "game/level/level_run.h"
// --autoplay and the exit prompt.
#include "game/autoplay/auto_play.h"
#include "engine/audio/audio.h"
#include "game/screens/ui_exit_tips_panel.h"
#include "presentation/scenes/show_fps.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

void InstallStopHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// The --log switch opens the log after start-up has closed it.
struct LogOpener : engine::Component {
  void Update() override {
    vorn::Log::Open();
    SetEnabled(false);
  }
};

// With --resources bundles the content comes from asset bundles: those in
// the data folder's "AssetBundles" (downloaded) before the shipped ones.
bool UseResources(const sinkhole::Options& o) {
  if (o.resources != "bundles") return true;
  const std::string shipped = o.bundleDir.empty() ? SINKHOLE_BUNDLE_DIR : o.bundleDir;
  sinkhole::GameStart::ResourceMode = vorn::LoadMode::Assetbundle;
  // Start-up switches the log off first thing; the bundles open before it.
  vorn::Log::IsOpen = false;
  if (vorn::UseAssetBundles(shipped, engine::DataFolder::File("AssetBundles"))) return true;
  std::fprintf(stderr, "sinkhole: no asset bundles in %s (tools/bundles/build.py builds them)\n",
               shipped.c_str());
  return false;
}

int RunHeadless(const sinkhole::Options& o, engine::Runner& runner) {
  // No sound device is needed without a window; the dummy driver keeps the
  // sound code running silently.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::World world;
  if (!UseResources(o)) return 1;
  sinkhole::BootGame(world);
  if (o.log) engine::SceneObject::Create("[Log]")->AddComponent<LogOpener>()->object().MarkPersistent();

  sinkhole::LevelRun* run = nullptr;
  engine::Ref<sinkhole::LevelRun> runRef;
  if (o.level) {
    run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
    run->level = *o.level;
    run->useBot = o.bot;
    run->botSkill = o.botSkill;
    run->withScreens = !o.screenshot.empty();
    run->print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    runRef = run;
  }
  int64_t limit = o.frames > 0 ? o.frames : (o.level ? 60 * 60 * 5 : 600);
  // --- Autoplay: K levels through the real screens. ---
  engine::Ref<sinkhole::AutoPlay> autoplay;
  if (o.autoplay > 0 && !o.level) {
    autoplay = sinkhole::AutoPlay::Start(o.autoplay, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    if (o.frames <= 0) limit = int64_t{60} * 60 * 5 * o.autoplay;
  }
  // ---
  if (!o.screenshot.empty()) limit = std::max<int64_t>(o.atFrame, 1);
  runner.Run(world, limit, [&] {
    return stopRequested || (runRef && runRef->done) || (autoplay && autoplay->done) ||
           sinkhole::UiExitTipsPanel::QuitRequested();
  });
  bool ok = true;
  // A screenshot or a frame limit ends a run on purpose, finished or not.
  const bool cutShort = o.frames > 0 || !o.screenshot.empty();
  if (runRef) {
    if (!runRef->done && !cutShort) {
      std::printf("level %d: not finished after %lld frames\n", *o.level, static_cast<long long>(limit));
    }
    if (o.report == "json") std::printf("%s\n", runRef->ReportJson().c_str());
    ok = runRef->done || cutShort;
  }
  if (autoplay) {
    if (!autoplay->done) std::printf("autoplay: not finished after %lld frames\n", static_cast<long long>(limit));
    if (o.report == "json") std::printf("%s\n", autoplay->ReportJson().c_str());
    ok = (autoplay->done && !autoplay->stuck) || cutShort;
  }
  sinkhole::ShutdownGame();
  engine::AudioDevice::Shutdown();  // the clips the screens played are freed with the device
  return ok ? 0 : 1;
}

// --- The window and the screenshot: the game drawn by the renderer. ---

int RunWindowed(const sinkhole::Options& o) {
  engine::World world;
  engine::DesktopRunner runner;
  if (!UseResources(o)) return 1;
  sinkhole::BootGame(world);
  sinkhole::ShowFPS::InstallToggleKey();  // F3 shows the frame rate
  if (o.log) engine::SceneObject::Create("[Log]")->AddComponent<LogOpener>()->object().MarkPersistent();
  // The window's close button asks the player first, as the back key does.
  runner.SetCloseHandler([] { sinkhole::UiExitTipsPanel::Open(); });
  runner.Run(world, o.frames, [] { return stopRequested != 0 || sinkhole::UiExitTipsPanel::QuitRequested(); });
  sinkhole::ShutdownGame();
  engine::AudioDevice::Shutdown();
  if (!runner.error().empty()) {
    std::fprintf(stderr, "sinkhole: %s\n(try --headless, or run under xvfb-run)\n", runner.error().c_str());
    return 1;
  }
  return 0;
}

int RunScreenshot(const sinkhole::Options& o) {
  engine::ScreenshotRunner runner(o.screenshot, o.atFrame);
  const int code = RunHeadless(o, runner);
  if (!runner.written()) {
    std::fprintf(stderr, "sinkhole: no screenshot: %s\n", runner.error().c_str());
    return 1;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = sinkhole::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "sinkhole: %s\n%s", error.c_str(), sinkhole::Usage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", sinkhole::Usage().c_str());
    return 0;
  }
  if (!options->dataDir.empty()) engine::DataFolder::Set(options->dataDir);
  if (options->seed) engine::Random::Seed(*options->seed);
  if (!options->lang.empty()) engine::Language::Override(options->lang);
  InstallStopHandlers();
  // A single headless level is a test drive: the player's save is left alone.
  if (options->level && options->autoplay == 0) sinkhole::LocalDataMgr::ReadOnly = true;
  if (!options->screenshot.empty()) return RunScreenshot(*options);
  if (!options->headless) return RunWindowed(*options);
  engine::HeadlessRunner runner;
  return RunHeadless(*options, runner);
}
