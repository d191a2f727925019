#include "game/match/arena_run.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/core/event.h"
#include "game/arena/arena_bot.h"
#include "game/arena/arena_director.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/match/match_report.h"
#include "game/match/scene_mgr.h"
#include "game/state/common_data.h"
#include "game/world/base_building.h"
#include "game/world/scene_tools.h"

namespace sinkhole {

void ArenaRun::OnCreate() { object().MarkPersistent(); }

void ArenaRun::Begin() {
  started_ = true;
  // The screens stand above the rules: they hear it and open as after the
  // menu's arena choice.
  if (withScreens) vorn::EventControl::Dispatch(this, EventMesg::Game_RunLeaveMenu);
  ArenaDirector::Instance()->Begin(kind);
  if (withScreens) vorn::EventControl::Dispatch(this, EventMesg::Game_RunShowArena);
  if (useBot) object().AddComponent<ArenaBot>();
}

void ArenaRun::Update() {
  if (done) return;
  if (!started_) {
    if (SceneMgr::Exists() && object().world().sceneName() == "map") Begin();
    return;
  }
  if (interactive) {
    done = true;
    return;
  }
  if (finished_) return;
  if (!cityLeft_ && ArenaDirector::Instance()->SecondsPlayed() >= CityLookSecond) cityLeft_ = LookAtCity();
  PrintSwallows();
  if (ArenaDirector::Instance()->phase() == ArenaDirector::Phase::Over) Finish();
}

void ArenaRun::PrintSwallows() {
  const auto& swallows = ArenaDirector::Instance()->Swallows();
  for (; printed_ < swallows.size(); ++printed_) {
    if (print) print(swallows[printed_].hunter + " swallowed " + swallows[printed_].prey);
  }
}

void ArenaRun::Finish() {
  finished_ = true;
  // Behind the screens the run goes on with the result up (a picture of it
  // is taken later); without them the match is over and left.
  done = !withScreens;
  ArenaDirector* director = ArenaDirector::Instance();
  if (print) {
    const auto& ranking = director->FinalRanking();
    for (size_t i = 0; i < ranking.size(); ++i) {
      const auto& s = ranking[i];
      print(std::to_string(i + 1) + ". " + s.name + (s.isPlayer ? " (you)" : "") + ": score " +
            std::to_string(s.score) + ", level " + std::to_string(s.level) + ", " + std::to_string(s.kills) +
            " swallowed");
    }
  }
  if (!withScreens) director->Leave();
}

ArenaRun::CityLeft ArenaRun::LookAtCity() {
  CityLeft left;
  const Player* player = PlayerPool::Player();
  if (!player) return left;
  left.playerLevel = player->RoleLevel;
  for (const engine::Ref<BaseBuilding>& ref : SceneTools::Buildings) {
    const BaseBuilding* b = ref.get();
    // Sunk below the ground it is on its way into a hole.
    if (!b || !b->object().activeInHierarchy() || b->transform().position().y < -0.5f) continue;
    ++left.standing;
    if (b->EateSize <= player->HoleRadius) continue;
    ++left.outOfReach;
    left.outOfReachPoints += b->Score;
  }
  return left;
}

std::string ArenaRun::ReportJson() const {
  const ArenaDirector* director = ArenaDirector::Instance();
  // A run cut short reports the ranking as it stands.
  const bool over = !director->FinalRanking().empty();
  if (!over) PlayerPool::GetSortPlayers();
  const auto standings = over ? director->FinalRanking() : ArenaDirector::Standings();
  nlohmann::ordered_json j;
  j["kind"] = RulesOf(kind).name;
  j["GameMode"] = CommonData::GameMode;
  j["holes"] = standings.size();
  nlohmann::ordered_json ranking = nlohmann::ordered_json::array();
  for (const auto& s : standings) {
    nlohmann::ordered_json e;
    e["name"] = s.name;
    e["score"] = s.score;
    e["level"] = s.level;
    e["kills"] = s.kills;
    e["levels"] = LevelSecondsJson(s.name);
    ranking.push_back(e);
  }
  j["ranking"] = ranking;
  j["place"] = over ? director->PlayerPlace() : PlayerPool::GetPlayerRank() + 1;
  j["length"] = Hundredths(director->Length());
  j["seconds"] = Hundredths(director->SecondsPlayed());
  j["frames"] = director->FramesPlayed();
  // Who swallowed whom, in order: how often one hole took the same other.
  j["swallows"] = SwallowsJson();
  if (cityLeft_) {
    j["city_at_60_s"] = {{"player_level", cityLeft_->playerLevel},
                         {"standing", cityLeft_->standing},
                         {"out_of_reach", cityLeft_->outOfReach},
                         {"out_of_reach_points", cityLeft_->outOfReachPoints}};
  } else {
    j["city_at_60_s"] = nullptr;
  }
  return j.dump();
}

}  // namespace sinkhole
