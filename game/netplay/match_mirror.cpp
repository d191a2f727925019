/*
 * Sets up a local match through the arena director, then overwrites its holes and buildings with
 * what the server reports. Begin has to succeed first: it fills holes_ by seat and city_ by
 * building id, which the other methods index. Show applies a state's scores, levels, deaths and
 * buildings at once but only queues the positions; Place later turns the queue into smooth
 * movement. Tell applies feed events. A level or a death can arrive by either Tell or Show, so
 * both look at the hole's present state before acting.
 */
#include "game/netplay/match_mirror.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "framework/core/scene_extend.h"
#include "game/arena/arena_director.h"
#include "game/holes/base_hole.h"
#include "game/holes/player_pool.h"
#include "game/holes/robot.h"
#include "game/holes/role_trigger.h"
#include "game/online/quantise.h"
#include "game/world/base_building.h"
#include "game/world/scene_tools.h"

namespace sinkhole {

using namespace online;

namespace {

// At twenty states a second, eight samples span about 0.35 s, well beyond the 0.1 s that Place
// looks back.
constexpr size_t kSamples = 8;

// A label of the game reads "<...>" as markup: a name shows its brackets as
// the lookalikes that no label reads.
std::string PlainName(const std::string& name) {
  std::string out;
  // Going byte by byte suits UTF-8, where neither bracket's byte occurs inside a longer character.
  for (char c : name) {
    if (c == '<') {
      out += "\u2039";
    } else if (c == '>') {
      out += "\u203A";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool MatchMirror::Begin(const Joined& joined) {
  ownSeat_ = joined.seat;
  // The player's own hole is the match's player hole here, whatever its seat.
  std::vector<int> order{ownSeat_};
  // Own seat 2 of 4 gives the order 2, 0, 1, 3. Texts and loaded holes both follow this order, so
  // the i-th hole belongs to seat order[i].
  for (int seat = 0; seat < static_cast<int>(joined.seats.size()); ++seat) {
    if (seat != ownSeat_) order.push_back(seat);
  }
  std::vector<std::string> texts;
  for (int seat : order) {
    const Seat& s = joined.seats[static_cast<size_t>(seat)];
    texts.push_back(ArenaDirector::RoleText(PlainName(s.name), s.skin));
  }
  engine::Random::Seed(joined.citySeed);
  ArenaDirector* director = ArenaDirector::Instance();
  // The server's length for this match only: the next match offline keeps its own.
  const float offline = std::exchange(director->matchSeconds, static_cast<float>(joined.lengthMs) / 1000);
  // The kind is passed by name, so each MatchKind needs a name that ParseArenaKind accepts.
  director->Begin(*ParseArenaKind(NameOf(joined.kind)), texts);
  director->matchSeconds = offline;
  director->playOnAfterFall = true;
  director->online = true;
  samples_.clear();
  const auto& loaded = PlayerPool::PlayerBuffer;
  // The director has already begun by now, while holes_ and city_ are still as they were.
  if (loaded.size() != order.size()) return false;
  holes_.assign(order.size(), {});
  for (size_t i = 0; i < order.size(); ++i) {
    BaseHole* hole = loaded[i].get();
    holes_[static_cast<size_t>(order[i])] = hole;
    if (auto* robot = dynamic_cast<Robot*>(hole)) robot->Steered = true;
    // Swallows are the server's to judge.
    if (auto* volume = vorn::SceneExtend::FindChildByName(hole->TrModel.get(), "ColliderTrigger")) {
      if (auto* trigger = volume->GetComponent<RoleTrigger>()) trigger->Hole.reset();
    }
  }
  city_.clear();
  down_.clear();
  // The index here is the id in the server's down lists, so this order has to agree with the
  // server's. Buildings past the limit get no id, and ShowCity leaves them alone.
  for (const auto& building : SceneTools::Buildings) {
    if (city_.size() >= static_cast<size_t>(kBuildingIdLimit)) break;
    city_.push_back(building);
  }
  return true;
}

BaseHole* MatchMirror::Hole(int seat) const {
  return seat >= 0 && seat < Seats() ? holes_[static_cast<size_t>(seat)].get() : nullptr;
}

// A kind other than LevelUp is taken as a swallow of event.prey by event.seat. A prey already dead
// is skipped, so an event has to be told before the state that shows its death, or the kill goes
// uncounted.
void MatchMirror::Tell(const Event& event) {
  BaseHole* hole = Hole(event.seat);
  if (!hole) return;
  if (event.kind == EventKind::LevelUp) {
    GrowTo(*hole, event.level);
    return;
  }
  BaseHole* prey = Hole(event.prey);
  if (!prey || prey->IsDead) return;
  ++hole->KillCount;
  prey->AttackPlayer = hole;
  prey->Dead();
  if (BaseHole::OnSwallow) BaseHole::OnSwallow(*hole, *prey);
}

void MatchMirror::Show(const WorldState& state, double now) {
  Sample sample{now, {}};
  for (size_t seat = 0; seat < state.holes.size() && seat < holes_.size(); ++seat) {
    const HoleState& s = state.holes[seat];
    sample.positions.emplace_back(PositionOf(s.x), 0, PositionOf(s.z));
    if (static_cast<int>(seat) == ownSeat_) ownAt_ = sample.positions.back();
    BaseHole* hole = holes_[seat].get();
    // The position is queued before this skip, so that the index in a sample stays the seat.
    if (!hole) continue;
    hole->Score = s.score;
    GrowTo(*hole, s.level);
    // A fall the feed did not tell (it came before this client did).
    if (!s.alive && !hole->IsDead) hole->Dead();
    hole->ActiveHuangguan(s.crown);
  }
  // The clock counts tenths of a second: 605 is 60.5 s.
  ArenaDirector::Instance()->TellTimeLeft(static_cast<float>(state.clock) / 10);
  samples_.push_back(std::move(sample));
  if (samples_.size() > kSamples) samples_.erase(samples_.begin());
  ShowCity(state.down);
}

void MatchMirror::Place(double now) {
  if (samples_.empty()) return;
  const double at = now - kInterpolationDelay;
  // The two samples around `at`; before the first or after the last, that one alone.
  size_t b = 0;
  while (b < samples_.size() && samples_[b].at <= at) ++b;
  // With samples at 1.00 and 1.05 and `at` 1.02, b stops at 1 and t becomes 0.4. At either end
  // both references name the same sample, the span is 0, and t is set to 1 without dividing.
  const Sample& later = samples_[std::min(b, samples_.size() - 1)];
  const Sample& earlier = samples_[b == 0 ? 0 : b - 1];
  const double span = later.at - earlier.at;
  const float t = span > 1e-6 ? static_cast<float>(std::clamp((at - earlier.at) / span, 0.0, 1.0)) : 1.0f;
  for (size_t seat = 0; seat < holes_.size(); ++seat) {
    BaseHole* hole = holes_[seat].get();
    if (!hole || static_cast<int>(seat) == ownSeat_ || seat >= earlier.positions.size() ||
        seat >= later.positions.size()) {
      continue;
    }
    hole->transform().SetPosition(glm::mix(earlier.positions[seat], later.positions[seat], t));
  }
}

// Climbs one level at a time, so that UpLevel and OnLevelUp run for each level passed: from 2 to 5
// they run three times. A level at or below the present one does nothing.
void MatchMirror::GrowTo(BaseHole& hole, int level) {
  while (hole.RoleLevel < std::min(level, BaseHole::MaxLevel)) {
    ++hole.RoleLevel;
    hole.NeedExp = BaseHole::NeedExpOf(hole.RoleLevel);
    hole.UpLevel();
    if (BaseHole::OnLevelUp) BaseHole::OnLevelUp(hole);
  }
}

// Both lists ascend: a walk through the two finds what went and what came back.
void MatchMirror::ShowCity(const std::vector<uint16_t>& down) {
  const auto set = [this](uint16_t id, bool standing) {
    if (id >= city_.size()) return;
    if (BaseBuilding* b = city_[id].get()) b->object().SetActive(standing);
  };
  std::vector<uint16_t> went, back;
  // If down_ is {2, 5} and down is {2, 7}, went is {7} and back is {5}; building 2 is not touched.
  std::set_difference(down.begin(), down.end(), down_.begin(), down_.end(), std::back_inserter(went));
  std::set_difference(down_.begin(), down_.end(), down.begin(), down.end(), std::back_inserter(back));
  for (uint16_t id : went) set(id, false);
  for (uint16_t id : back) set(id, true);
  down_ = down;
}

}  // namespace sinkhole
