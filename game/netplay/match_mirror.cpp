#include "game/netplay/match_mirror.h"

#include <algorithm>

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

// Longer than any match: the server says when it ends, not the client's clock.
constexpr float kUntilTheServerEnds = 3600;

}  // namespace

bool MatchMirror::Begin(const Joined& joined) {
  ownSeat_ = joined.seat;
  // The player's own hole is the match's player hole here, whatever its seat.
  std::vector<int> order{ownSeat_};
  for (int seat = 0; seat < static_cast<int>(joined.seats.size()); ++seat) {
    if (seat != ownSeat_) order.push_back(seat);
  }
  std::vector<std::string> texts;
  for (int seat : order) {
    const Seat& s = joined.seats[static_cast<size_t>(seat)];
    texts.push_back(ArenaDirector::RoleText(s.name, s.skin));
  }
  engine::Random::Seed(joined.citySeed);
  ArenaDirector* director = ArenaDirector::Instance();
  director->matchSeconds = kUntilTheServerEnds;
  director->Begin(*ParseArenaKind(NameOf(joined.kind)), texts);
  director->playOnAfterFall = true;
  const auto& loaded = PlayerPool::PlayerBuffer;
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
  for (const auto& building : SceneTools::Buildings) {
    if (city_.size() >= static_cast<size_t>(kBuildingIdLimit)) break;
    city_.push_back(building);
  }
  return true;
}

BaseHole* MatchMirror::Hole(int seat) const {
  return seat >= 0 && seat < Seats() ? holes_[static_cast<size_t>(seat)].get() : nullptr;
}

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

void MatchMirror::Show(const WorldState& state) {
  for (size_t seat = 0; seat < state.holes.size() && seat < holes_.size(); ++seat) {
    BaseHole* hole = holes_[seat].get();
    if (!hole) continue;
    const HoleState& s = state.holes[seat];
    hole->transform().SetPosition({PositionOf(s.x), 0, PositionOf(s.z)});
    hole->Score = s.score;
    GrowTo(*hole, s.level);
    // A fall the feed did not tell (it came before this client did).
    if (!s.alive && !hole->IsDead) hole->Dead();
    hole->ActiveHuangguan(s.crown);
  }
  ShowCity(state.down);
}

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
  std::set_difference(down.begin(), down.end(), down_.begin(), down_.end(), std::back_inserter(went));
  std::set_difference(down_.begin(), down_.end(), down.begin(), down.end(), std::back_inserter(back));
  for (uint16_t id : went) set(id, false);
  for (uint16_t id : back) set(id, true);
  down_ = down;
}

}  // namespace sinkhole
