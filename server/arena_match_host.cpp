/*
 * Boots the game's rules without a screen, fills the seats with people and bots, and plays one
 * match a frame at a time. Boot pairs holes, plan and seats by index, so a seat number means the
 * same in seats_, the plan, the events and the ranking. Each Step steers the people's holes, runs
 * one frame and compares the holes with what was last seen to tell what happened. While Boot has
 * not succeeded, ready_ stays false and the match calls answer without touching the rules.
 */
#include "server/arena_match_host.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/random.h"
#include "engine/time/runner.h"
#include "game/arena/arena_bot.h"
#include "game/arena/arena_director.h"
#include "game/arena/arena_kind.h"
#include "game/holes/base_hole.h"
#include "game/holes/player_pool.h"
#include "game/holes/robot.h"
#include "game/match/rules_boot.h"
#include "game/match/scene_mgr.h"
#include "game/online/quantise.h"
#include "game/state/common_data.h"
#include "game/world/base_building.h"
#include "game/world/scene_tools.h"
#include "server/server_log.h"

namespace sinkhole::server {

using namespace online;

namespace {

constexpr float kFrame = engine::HeadlessRunner::kFrameTime;
// Frames the rules may take to load the city before the host gives up.
constexpr int kBootFrames = 600;

// Without a bar, find gives npos and the whole text is the name.
std::string NameOfText(const std::string& text) { return text.substr(0, text.find('|')); }

// The skin id of "name|hole|skin_<id>|...", or the default skin's.
int16_t SkinOfText(const std::string& text) {
  // The bar is part of the search, so a name that begins with skin_ does not match. The six
  // characters are skipped and atoi stops at the next bar: name|hole|skin_12|x gives 12.
  const size_t at = text.find("|skin_");
  if (at == std::string::npos) return UserData::kDefaultSkin;
  return static_cast<int16_t>(std::atoi(text.c_str() + at + 6));
}

}  // namespace

// Only the angle counts: the strength is replaced by the full kStrengthSteps, and the stick's y
// becomes the world's z. The length is checked because normalising a zero vector would give NaN.
engine::Vec3 ArenaMatchHost::HeadingOf(const Stick& stick) {
  if (stick.strength == 0) return engine::Vec3(0);
  const engine::Vec2 v = StickVector(Stick{stick.angle, kStrengthSteps});
  return glm::length(v) > 0 ? glm::normalize(engine::Vec3(v.x, 0, v.y)) : engine::Vec3(0);
}

// The arena kind is found by the match kind's name and dereferenced at once, so each MatchKind
// needs a name ParseArenaKind knows.
ArenaMatchHost::ArenaMatchHost(const MatchSetup& setup)
    : world_(std::make_unique<engine::World>()),
      kind_(setup.kind),
      arenaKind_(*ParseArenaKind(NameOf(setup.kind))) {
  ready_ = Boot(setup);
}

// Defined here, where World is complete: the header only declares it, and unique_ptr needs the
// whole type to delete it.
ArenaMatchHost::~ArenaMatchHost() = default;

bool ArenaMatchHost::Boot(const MatchSetup& setup) {
  BootRules(*world_);
  engine::HeadlessRunner runner;
  runner.Run(*world_, kBootFrames, [&] { return SceneMgr::Exists() && world_->sceneName() == "map"; });
  // The run may also have ended because its frames ran out, so the condition is tested again.
  if (!SceneMgr::Exists() || world_->sceneName() != "map") {
    ServerWarning("match ", setup.matchId, ": the city did not load");
    return false;
  }
  std::vector<std::string> texts = RoleTexts(setup);
  // The seed is drawn from after the bots' names: a client that sets up the
  // same match from its seats draws the same spawn points.
  engine::Random::Seed(setup.seed);
  ArenaDirector* director = ArenaDirector::Instance();
  director->matchSeconds = static_cast<float>(setup.seconds);
  director->Begin(arenaKind_, texts);
  // People play on until the match's end, whoever falls.
  director->playOnAfterFall = true;

  const auto& holes = PlayerPool::PlayerBuffer;
  // Texts and holes are paired by index below, so a missing hole could give later seats the wrong
  // name and skin.
  if (holes.size() != texts.size()) {
    ServerWarning("match ", setup.matchId, ": ", holes.size(), " of ", texts.size(), " holes loaded");
    return false;
  }
  for (size_t seat = 0; seat < holes.size(); ++seat) {
    SeatHole s{holes[seat], seat < setup.people.size(), false, 1};
    if (auto* robot = dynamic_cast<Robot*>(holes[seat].get())) robot->Steered = s.person;
    seats_.push_back(s);
    plan_.seats.push_back(Seat{NameOfText(texts[seat]), SkinOfText(texts[seat]), 1});
  }
  for (const auto& building : SceneTools::Buildings) {
    // A building's id is its index here and State reports it as a uint16_t, so buildings past the
    // limit are left out.
    if (city_.size() >= static_cast<size_t>(kBuildingIdLimit)) break;
    city_.push_back(building);
  }
  plan_.lengthMs = static_cast<uint32_t>(std::lround(director->Length() * 1000));
  plan_.citySeed = setup.seed;
  plan_.contentVersion = 1;
  return true;
}

// The people's holes in their own skins (the default one for a skin the
// game does not know), then bots with the arena's own names and skins.
std::vector<std::string> ArenaMatchHost::RoleTexts(const MatchSetup& setup) {
  std::vector<std::string> texts;
  std::vector<std::string> names;
  for (const PersonSeat& person : setup.people) {
    const int skin = ConfigMgr::SkinRow(person.skin) ? person.skin : UserData::kDefaultSkin;
    texts.push_back(ArenaDirector::RoleText(person.name, skin));
    names.push_back(NameOfText(texts.back()));
  }
  const size_t holes = static_cast<size_t>(RulesOf(arenaKind_).holes);
  std::vector<std::string> bots = ArenaDirector::RoleTexts(arenaKind_);
  // The arena's first text is left out. With 8 holes and 3 people, five bots join; a skipped one
  // is replaced by the next in the list, and if the list runs out the match has fewer holes.
  for (size_t i = 1; i < bots.size() && texts.size() < holes; ++i) {
    const std::string name = NameOfText(bots[i]);
    // A bot never shares a person's name: the feed and the ranking would not tell them apart.
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    texts.push_back(bots[i]);
  }
  return texts;
}

void ArenaMatchHost::Step(std::span<const Stick> sticks, std::vector<Event>& events) {
  if (!ready_) return;
  // Steering comes before the frame so that the frame plays it. A seat without a stick is not
  // steered.
  for (size_t seat = 0; seat < seats_.size() && seat < sticks.size(); ++seat) {
    BaseHole* hole = seats_[seat].hole.get();
    if (seats_[seat].person && hole && !hole->IsDead) hole->Steer(HeadingOf(sticks[seat]), kFrame);
  }
  engine::HeadlessRunner runner;
  runner.Run(*world_, 1);
  TellChanges(events);
}

// What the feed tells is read off the holes: a hole newly down was
// swallowed by the one that took it last; a hole higher than before levelled up.
void ArenaMatchHost::TellChanges(std::vector<Event>& events) {
  const bool royale = kind_ == MatchKind::Royale;
  for (size_t seat = 0; seat < seats_.size(); ++seat) {
    SeatHole& s = seats_[seat];
    const BaseHole* hole = s.hole.get();
    if (!hole) continue;
    if (hole->IsDead && !s.dead) {
      // A fall whose taker holds no seat gives -1 and sends no event, but is still noted in s.dead
      // below.
      const int hunter = SeatOf(hole->AttackPlayer.get());
      if (hunter >= 0) {
        events.push_back(Event{0, EventKind::Swallow, static_cast<uint8_t>(hunter), static_cast<uint8_t>(seat),
                               royale, 0});
      }
    }
    // Copied both ways, so a hole that comes back and falls again is told again.
    s.dead = hole->IsDead;
    // A jump from 1 to 3 in one frame is one event with level 3. The stored level never sinks, so
    // a hole that drops must pass its highest to be told again.
    if (hole->RoleLevel > s.level) {
      s.level = hole->RoleLevel;
      events.push_back(Event{0, EventKind::LevelUp, static_cast<uint8_t>(seat), 0, false,
                             static_cast<uint8_t>(std::min(s.level, kMaxLevel))});
    }
  }
}

int ArenaMatchHost::SeatOf(const BaseHole* hole) const {
  // Seats whose hole is gone hold null too, so a null query must not reach the comparison.
  if (!hole) return -1;
  for (size_t seat = 0; seat < seats_.size(); ++seat) {
    if (seats_[seat].hole.get() == hole) return static_cast<int>(seat);
  }
  return -1;
}

WorldState ArenaMatchHost::State() const {
  WorldState state;
  if (!ready_) return state;
  const ArenaDirector* director = ArenaDirector::Instance();
  // Tenths of a second: 12.3 becomes 123. The cap of 6553 gives 65530, which still fits 16 bits.
  state.clock = static_cast<uint16_t>(std::lround(std::min(director->TimeLeft(), 6553.0f) * 10));
  const auto& ranked = PlayerPool::GetSortPlayers();
  const BaseHole* leader = ranked.empty() ? nullptr : ranked.front().get();
  for (const SeatHole& s : seats_) {
    const BaseHole* hole = s.hole.get();
    if (!hole) {
      // A missing hole still takes its place, since the index in state.holes is the seat.
      state.holes.push_back(HoleState{0, 0, 1, 0, false, false});
      continue;
    }
    const engine::Vec3 p = hole->transform().position();
    state.holes.push_back(HoleState{QuantisePosition(p.x), QuantisePosition(p.z),
                                    static_cast<uint8_t>(std::clamp(hole->RoleLevel, 1, kMaxLevel)),
                                    hole->Score, !hole->IsDead, hole == leader && director->phase() ==
                                                                                       ArenaDirector::Phase::Running});
  }
  for (size_t id = 0; id < city_.size(); ++id) {
    const BaseBuilding* b = city_[id].get();
    if (!b || !b->object().activeInHierarchy()) state.down.push_back(static_cast<uint16_t>(id));
  }
  return state;
}

std::optional<ResultReason> ArenaMatchHost::Over() const {
  if (!ready_) return ResultReason::ServerStopping;
  // Tested before the phase, so a match cut short by Finish is not told as TimeUp or LastStanding.
  if (finished_) return ResultReason::ServerStopping;
  if (ArenaDirector::Instance()->phase() != ArenaDirector::Phase::Over) return std::nullopt;
  const bool oneLeft = std::count_if(seats_.begin(), seats_.end(), [](const SeatHole& s) {
                         return s.hole && !s.hole->IsDead;
                       }) <= 1;
  return kind_ == MatchKind::Royale && oneLeft ? ResultReason::LastStanding : ResultReason::TimeUp;
}

void ArenaMatchHost::Finish() {
  finished_ = true;
  if (ready_) ArenaDirector::Instance()->End();
}

std::vector<Placing> ArenaMatchHost::Ranking() const {
  std::vector<Placing> ranking;
  if (!ready_) return ranking;
  for (const auto& ref : PlayerPool::GetSortPlayers()) {
    const BaseHole* hole = ref.get();
    const int seat = SeatOf(hole);
    if (seat < 0) continue;
    // Counted from the rows kept, so a hole without a seat leaves no gap in the places or in the
    // coins that depend on them.
    const int place = static_cast<int>(ranking.size()) + 1;
    ranking.push_back(Placing{static_cast<uint8_t>(place), static_cast<uint8_t>(seat), plan_.seats[seat].name,
                              hole->Score, static_cast<uint8_t>(std::clamp(hole->RoleLevel, 1, kMaxLevel)),
                              static_cast<uint16_t>(hole->KillCount),
                              static_cast<uint16_t>(ArenaCoins(arenaKind_, place, hole->Score))});
  }
  return ranking;
}

void ArenaMatchHost::SeatLeft(int seat) {
  // A repeated call finds person already false and does nothing. A failed Boot leaves seats_
  // empty, so any seat is out of range then.
  if (seat < 0 || static_cast<size_t>(seat) >= seats_.size() || !seats_[seat].person) return;
  seats_[seat].person = false;
  BaseHole* hole = seats_[seat].hole.get();
  if (auto* robot = dynamic_cast<Robot*>(hole)) {
    robot->Steered = false;
  } else if (hole && !seatBot_) {
    // The player's hole: the arena's own bot plays it meanwhile, as it does offline.
    engine::SceneObject* bot = engine::SceneObject::Create("[SeatBot]");
    bot->AddComponent<ArenaBot>();
    seatBot_ = bot;
  }
}

void ArenaMatchHost::SeatBack(int seat) {
  if (seat < 0 || static_cast<size_t>(seat) >= seats_.size() || seats_[seat].person) return;
  seats_[seat].person = true;
  if (auto* robot = dynamic_cast<Robot*>(seats_[seat].hole.get())) {
    robot->Steered = true;
  } else if (engine::SceneObject* bot = seatBot_.get()) {
    // Without this the bot and the returning person would both move the hole.
    bot->Destroy();
    seatBot_.reset();
  }
}

}  // namespace sinkhole::server
