// The game's rules without a screen: plays one headless level or arena match,
// as the game binary's --headless run does, and prints the same lines and
// report. It links the rules and the layers below them only, as a match
// server will; a rule that reached for a screen would not build here.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/audio/audio.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/language.h"
#include "engine/platform/random.h"
#include "engine/time/runner.h"
#include "game/arena/arena_kind.h"
#include "game/match/arena_run.h"
#include "game/match/level_run.h"
#include "game/match/rules_boot.h"

namespace {

constexpr const char* kUsage =
    "sinkhole-rules --headless (--level N [--bot] [--bot-skill X] | --arena classic|royale|solo [--bot])\n"
    "               [--seed S] [--frames K] [--report json] [--lang zh|en|ja]\n"
    "Plays one level or arena match with the game's rules alone, as sinkhole --headless does,\n"
    "with a new player's record (the save is never read).\n";

// What a run of the rules alone cannot honour: no screen, no service, no save.
std::string Refused(const sinkhole::Options& o) {
  if (!o.headless) return "the rules play without a window: add --headless";
  if (!o.level == o.arena.empty()) return "play one --level N or one --arena KIND";
  if (o.autoplay > 0 || !o.screenshot.empty() || !o.quality.empty() || !o.resources.empty() || o.log ||
      !o.promoUrl.empty() || !o.promoChannel.empty() || !o.dataDir.empty()) {
    return "--autoplay, --screenshot, --quality, --resources, --log, the promotion and --data-dir need the "
           "whole game: run sinkhole";
  }
  return {};
}

void Print(const std::string& line) { std::printf("%s\n", line.c_str()); }

int Play(const sinkhole::Options& o) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::World world;
  sinkhole::BootRules(world);
  engine::Ref<sinkhole::LevelRun> level;
  engine::Ref<sinkhole::ArenaRun> arena;
  int64_t limit = o.frames;
  if (o.level) {
    auto* run = engine::SceneObject::Create("[LevelRun]")->AddComponent<sinkhole::LevelRun>();
    run->level = *o.level;
    run->useBot = o.bot;
    run->botSkill = o.botSkill;
    run->print = Print;
    level = run;
    if (limit <= 0) limit = int64_t{60} * 60 * 5;
  } else {
    const sinkhole::ArenaKind kind = *sinkhole::ParseArenaKind(o.arena);
    auto* run = engine::SceneObject::Create("[ArenaRun]")->AddComponent<sinkhole::ArenaRun>();
    run->kind = kind;
    run->useBot = o.bot;
    run->print = Print;
    arena = run;
    // The whole match with its countdown, and a little to spare.
    if (limit <= 0) limit = static_cast<int64_t>((sinkhole::RulesOf(kind).seconds + 10) * 60);
  }
  engine::HeadlessRunner runner;
  runner.Run(world, limit, [&] { return (level && level->done) || (arena && arena->done); });
  const bool cutShort = o.frames > 0;
  bool ok = true;
  if (level) {
    if (!level->done && !cutShort) {
      std::printf("level %d: not finished after %lld frames\n", *o.level, static_cast<long long>(limit));
    }
    if (o.report == "json" && level->played) Print(level->ReportJson());
    ok = (level->done || cutShort) && level->played;
  }
  if (arena) {
    if (!arena->done && !cutShort)
      std::printf("arena: not finished after %lld frames\n", static_cast<long long>(limit));
    if (o.report == "json") Print(arena->ReportJson());
    ok = arena->done || cutShort;
  }
  engine::AudioDevice::Shutdown();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = sinkhole::ParseOptions(args, error);
  if (options && options->help) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (options) error = Refused(*options);
  if (!options || !error.empty()) {
    std::fprintf(stderr, "sinkhole-rules: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options->seed) engine::Random::Seed(*options->seed);
  if (!options->lang.empty()) engine::Language::Override(options->lang);
  return Play(*options);
}
