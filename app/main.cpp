#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/display.h"
#include "engine/platform/language.h"
#include "engine/platform/log.h"
#include "engine/platform/memory.h"
#include "engine/platform/notice.h"
#include "engine/platform/random.h"
#include "engine/render/desktop_runner.h"
#include "engine/render/screenshot_runner.h"
#include "engine/time/paced_runner.h"
#include "engine/time/runner.h"
#include "framework/core/log.h"
#include "framework/resources/bundle_asset_source.h"
#include "game/flow/boot.h"
#include "game/flow/game_start.h"
#include "game/match/arena_run.h"
#include "game/match/level_run.h"
#include "game/match/rules_boot.h"
#include "game/netplay/online_run.h"
#include "game/online/protocol.h"
#include "game/state/local_data_mgr.h"
// --autoplay and the exit prompt.
#include "engine/audio/audio.h"
#include "game/autoplay/auto_play.h"
#include "game/screens/ui_exit_tips_panel.h"
#include "game/screens/ui_notice_panel.h"
#include "presentation/scenes/show_fps.h"
#include "services/promotion/vorn_ad_manager.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

// Ctrl-C, a closed terminal, a polite kill and a reader of the output that
// went away end the run as the quit button does: the record is saved first.
// A signal the game was started with ignored (nohup, a background job of a
// shell) stays ignored, as whoever started it asked.
void InstallStopHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &sa, nullptr);
  }
}

// Once the record is saved, the process ends by the signal that stopped it,
// so that the shell or supervisor that sent it sees the status it expects.
[[noreturn]] void EndBySignal(int signal) {
  std::fflush(stdout);
  std::fflush(stderr);
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(signal, &sa, nullptr);
  std::raise(signal);
  _exit(128 + signal);
}

void SayStopped() {
  const char* name = stopSignal == SIGINT    ? "SIGINT"
                     : stopSignal == SIGHUP  ? "SIGHUP"
                     : stopSignal == SIGPIPE ? "SIGPIPE"
                                             : "SIGTERM";
  std::fprintf(stderr, "sinkhole: stopped by %s\n", name);
}

// --arena: a match of that kind, played by the bot when asked; behind the
// real screens when they are drawn.
engine::Ref<sinkhole::ArenaRun> StartArena(const sinkhole::Options& o, bool withScreens) {
  const auto kind = sinkhole::ParseArenaKind(o.arena);
  if (!kind) return {};
  auto* run = engine::SceneObject::Create("[ArenaRun]")->AddComponent<sinkhole::ArenaRun>();
  run->kind = *kind;
  run->useBot = o.bot;
  run->withScreens = withScreens;
  run->print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  return run;
}

// The whole match with its countdown, and a little to spare.
int64_t ArenaFrameLimit(const sinkhole::Options& o) {
  const auto kind = sinkhole::ParseArenaKind(o.arena);
  const float seconds = kind ? sinkhole::RulesOf(*kind).seconds : 0;
  return static_cast<int64_t>((seconds + 10) * 60);
}

// With --resources bundles the content comes from asset bundles: those in
// the data folder's "AssetBundles" (downloaded) before the shipped ones.
bool UseResources(const sinkhole::Options& o) {
  if (o.resources != "bundles") return true;
  const std::string shipped = o.bundleDir.empty() ? SINKHOLE_BUNDLE_DIR : o.bundleDir;
  sinkhole::GameStart::ResourceMode = vorn::LoadMode::Assetbundle;
  // The bundles open before start-up, which keeps the log only with --log.
  vorn::Log::IsOpen = sinkhole::GameStart::KeepLog;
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

  sinkhole::LevelRun* run = nullptr;
  engine::Ref<sinkhole::LevelRun> runRef;
  if (o.level) {
    run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
    run->level = *o.level;
    run->useBot = o.bot;
    run->botSkill = o.botSkill;
    run->botAimInterval = o.botAimInterval;
    run->withScreens = !o.screenshot.empty();
    run->print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    runRef = run;
  }
  int64_t limit = o.frames > 0 ? o.frames : (o.level ? 60 * 60 * 5 : 600);
  // --- Autoplay: K levels through the real screens. ---
  engine::Ref<sinkhole::AutoPlay> autoplay;
  if (o.autoplay > 0 && !o.level) {
    autoplay = sinkhole::AutoPlay::Start(o.autoplay,
                                         [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    if (o.frames <= 0) limit = int64_t{60} * 60 * 5 * o.autoplay;
  }
  // --- Arena: one match, its report at the end. ---
  engine::Ref<sinkhole::ArenaRun> arena = StartArena(o, !o.screenshot.empty());
  if (arena && o.frames <= 0) limit = ArenaFrameLimit(o);
  // ---
  if (!o.screenshot.empty()) limit = std::max<int64_t>(o.atFrame, 1);
  runner.Run(world, limit, [&] {
    return stopSignal || (runRef && runRef->done) || (autoplay && autoplay->done) || (arena && arena->done) ||
           sinkhole::UiExitTipsPanel::QuitRequested();
  });
  bool ok = true;
  // A screenshot, a frame limit or a stop signal ends a run on purpose,
  // finished or not.
  const bool cutShort = o.frames > 0 || !o.screenshot.empty() || stopSignal;
  if (runRef) {
    if (!runRef->done && !cutShort) {
      std::printf("level %d: not finished after %lld frames\n", *o.level, static_cast<long long>(limit));
    }
    if (o.report == "json" && runRef->played) std::printf("%s\n", runRef->ReportJson().c_str());
    ok = (runRef->done || cutShort) && runRef->played;
  }
  if (autoplay) {
    if (!autoplay->done && !cutShort)
      std::printf("autoplay: not finished after %lld frames\n", static_cast<long long>(limit));
    if (o.report == "json") std::printf("%s\n", autoplay->ReportJson().c_str());
    ok = (autoplay->done && !autoplay->stuck) || cutShort;
  }
  if (arena) {
    if (!arena->done && !cutShort) std::printf("arena: not finished after %lld frames\n", static_cast<long long>(limit));
    if (o.report == "json") std::printf("%s\n", arena->ReportJson().c_str());
    ok = arena->done || cutShort;
  }
  sinkhole::ShutdownGame();
  engine::AudioDevice::Shutdown();  // the clips the screens played are freed with the device
  return ok ? 0 : 1;
}

// --- Online, headless: one match on a match server, at the pace the server
// keeps (in real time), with the rules alone. ---
int RunOnline(const sinkhole::Options& o) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::World world;
  if (!UseResources(o)) return 1;
  sinkhole::BootRules(world);
  auto* run = engine::SceneObject::Create("[OnlineRun]")->AddComponent<sinkhole::OnlineRun>();
  run->kind = *sinkhole::online::ParseMatchKind(o.arena);
  run->host = o.serverHost;
  run->port = o.serverPort;
  if (!o.name.empty()) run->name = o.name;
  run->useBot = o.bot;
  run->print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  const engine::Ref<sinkhole::OnlineRun> ref(run);
  engine::PacedRunner runner;
  runner.Run(world, o.frames, [&] { return stopSignal || !ref || ref->done; });
  bool ok = ref && ref->done && ref->failure().empty();
  if (ref && !ref->failure().empty()) std::fprintf(stderr, "sinkhole: online: %s\n", ref->failure().c_str());
  if (ref && !ref->done && o.frames <= 0 && !stopSignal) std::printf("online: the match did not end\n");
  if (ref && o.report == "json") std::printf("%s\n", ref->ReportJson().c_str());
  if (o.frames > 0 || stopSignal) ok = ok || (ref && ref->failure().empty());
  if (ref) ref->object().Destroy();  // says goodbye to the server
  engine::AudioDevice::Shutdown();
  return ok ? 0 : 1;
}

// --- The window and the screenshot: the game drawn by the renderer. ---

engine::QualityMode Quality(const sinkhole::Options& o) {
  if (o.quality == "low") return engine::QualityMode::Low;
  if (o.quality == "high") return engine::QualityMode::High;
  return engine::QualityMode::Auto;
}

int RunWindowed(const sinkhole::Options& o) {
  engine::World world;
  engine::DesktopRunner::Options windowOptions;
  windowOptions.quality = Quality(o);
  engine::DesktopRunner runner(windowOptions);
  if (!UseResources(o)) return 1;
  // What the player must know (a save that cannot be written) comes in a box
  // over the window, the terminal may be out of sight; a box of the game's
  // own, so that the frame loop, and a stop signal, go on while it is up.
  engine::SetNoticeHandler(sinkhole::UiNoticePanel::Tell);
  sinkhole::BootGame(world);
  sinkhole::ShowFPS::InstallToggleKey();  // F3 shows the frame rate
  // The window's close button asks the player first, as the back key does.
  runner.SetCloseHandler([] { sinkhole::UiExitTipsPanel::Open(); });
  // The menu's Online plays on the server of --server; with --arena too, a match there starts at once.
  if (!o.serverHost.empty()) {
    sinkhole::OnlineRun::ServerHost = o.serverHost;
    sinkhole::OnlineRun::ServerPort = o.serverPort;
  }
  if (!o.serverHost.empty() && !o.arena.empty()) {
    sinkhole::OnlineRun* run = sinkhole::OnlineRun::PlayWithScreens(*sinkhole::online::ParseMatchKind(o.arena));
    if (!o.name.empty()) run->name = o.name;
  } else if (engine::Ref<sinkhole::ArenaRun> arena = StartArena(o, true)) {
    // --arena in a window: the match starts at once and its screens take over.
    arena->interactive = true;
  }
  runner.Run(world, o.frames, [] { return stopSignal != 0 || sinkhole::UiExitTipsPanel::QuitRequested(); });
  sinkhole::ShutdownGame();
  engine::AudioDevice::Shutdown();
  if (!runner.error().empty()) {
    std::fprintf(stderr, "sinkhole: %s\n(try --headless, or run under xvfb-run)\n", runner.error().c_str());
    return 1;
  }
  return 0;
}

int RunScreenshot(const sinkhole::Options& o) {
  // One picture has no frame times to follow: auto draws everything.
  engine::RendererOptions renderer;
  if (Quality(o) == engine::QualityMode::Low) renderer.quality = {false, false};
  engine::ScreenshotRunner runner(o.screenshot, std::max<int64_t>(o.atFrame, 1), 720, 1280, renderer);
  const int code = RunHeadless(o, runner);
  if (!runner.written()) {
    std::fprintf(stderr, "sinkhole: no screenshot: %s\n", runner.error().c_str());
    return 1;
  }
  return code;
}

// Takes the data folder for this run, so that a second copy of the game
// cannot overwrite this one's progress. False when another copy holds it.
bool LockDataFolder(engine::FolderLock& lock) {
  const std::string& folder = engine::DataFolder::Path();
  // A folder that cannot be used is reported by the save itself; there is
  // nothing of the player's to guard.
  if (!engine::DataFolder::Error().empty()) return true;
  if (engine::FolderLock::Take(folder, lock) != engine::FolderLock::Result::Busy) return true;
  std::fprintf(stderr,
               "sinkhole: the game is already running from the data folder %s.\n"
               "Close the other copy first, or give this one a folder of its own with --data-dir.\n",
               folder.c_str());
  return false;
}

// Why the window cannot be shown: no display is named, or the one named
// does not answer. The display that answered stays open for the window:
// closing it and opening another trips Mesa's GLX now and then (no current
// context at the first GL call).
std::string DisplayProblem() {
  if (std::string missing = engine::MissingDisplay(); !missing.empty()) return missing;
  const std::string drivers = engine::ShownVideoDrivers();
  if (drivers.empty()) return {};
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());  // for the window too
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? "" : engine::UnansweredDisplay();
}

void OpenLog() {
  sinkhole::GameStart::KeepLog = true;
  if (!vorn::Log::Open()) {
    std::fprintf(stderr, "sinkhole: cannot write the log %s\n",
                 engine::DataFolder::File(vorn::Log::kFileName).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::GiveLargeBlocksBack();
  // The lines of a headless run are progress: each one goes out as played,
  // also into a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The system's own zone, read once: with TZ unset the C library reads the
  // zone file again for every time it converts, and opening a bundle
  // converts the time stamp of each of its entries.
  setenv("TZ", ":/etc/localtime", 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = sinkhole::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "sinkhole: %s\n(sinkhole --help lists the options)\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", sinkhole::Usage().c_str());
    return 0;
  }
  // --- The promotion server: --promo-url, else SINKHOLE_PROMO_URL. ---
  if (!sinkhole::ReadPromotionEnvironment(*options, error)) {
    std::fprintf(stderr, "sinkhole: %s\n", error.c_str());
    return 2;
  }
  sinkhole::VornAdManager::Settings.baseUrl = options->promoUrl;
  if (auto channel = sinkhole::ChannelFromName(options->promoChannel)) {
    sinkhole::VornAdManager::Settings.channel = *channel;
  }
  // ---
  const bool window = !options->headless && options->screenshot.empty();
  if (const std::string missing = window ? DisplayProblem() : ""; !missing.empty()) {
    std::fprintf(stderr,
                 "sinkhole: %s.\nStart it from a desktop session or under xvfb-run, or play without a window "
                 "with --headless.\n",
                 missing.c_str());
    return 1;
  }
  if (!options->dataDir.empty()) {
    engine::DataFolder::Set(options->dataDir);
    if (const std::string& why = engine::DataFolder::Error(); !why.empty()) {
      std::fprintf(stderr, "sinkhole: --data-dir %s cannot be used: %s\n", options->dataDir.c_str(),
                   why.c_str());
      return 2;
    }
  }
  if (options->seed) engine::Random::Seed(*options->seed);
  if (!options->lang.empty()) engine::Language::Override(options->lang);
  // A single headless level is a test drive: the player's save is left alone,
  // and it may run beside the game. So is a headless arena match.
  if (options->level) sinkhole::LocalDataMgr::ReadOnly = true;
  if (!options->arena.empty() && options->headless) sinkhole::LocalDataMgr::ReadOnly = true;
  engine::FolderLock lock;
  if (!sinkhole::LocalDataMgr::ReadOnly && !LockDataFolder(lock)) return 1;
  if (options->log) OpenLog();
  InstallStopHandlers();
  int code = 0;
  if (!options->screenshot.empty()) {
    code = RunScreenshot(*options);
  } else if (!options->serverHost.empty() && options->headless) {
    code = RunOnline(*options);
  } else if (window) {
    code = RunWindowed(*options);
  } else {
    engine::HeadlessRunner runner;
    code = RunHeadless(*options, runner);
  }
  if (stopSignal) {
    SayStopped();
    EndBySignal(stopSignal);
  }
  return code;
}
