/*
 * Drives a level from start to report, with the engine's Update calls and the event bus as its
 * clock. Update waits for the map scene and then calls Begin, which lays the level out through
 * SceneMgr and sets it going. From then on signboard results arrive through Paizi::OnJudged, and a
 * revive offer is turned into Game_Over on the next Update. Game_Over fixes the result, after
 * which ReportJson gives the final figures.
 */
#include "game/match/level_run.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/core/event.h"
#include "game/level/gk_map_tool.h"
#include "game/level/level_bot.h"
#include "game/match/scene_mgr.h"
#include "game/state/common_data.h"

namespace sinkhole {
namespace {
std::string Fixed2(float v) {
  char buf[32];
  // NaN is the one value unequal to itself, so it prints as 0.00; 0.456 prints as 0.46.
  std::snprintf(buf, sizeof buf, "%.2f", v != v ? 0.0f : v);
  return buf;
}
}  // namespace

void LevelRun::OnCreate() {
  object().MarkPersistent();
  vorn::EventControl::AddListener(this, EventMesg::Game_FUHUOHANDLER, vorn::Handler(this, &LevelRun::OnRevive));
  vorn::EventControl::AddListener(this, EventMesg::Game_Over, vorn::Handler(this, &LevelRun::OnGameOver));
  // The static callback holds a Ref instead of a bare this, so a judgement arriving once the run
  // is gone finds null and is dropped.
  engine::Ref<LevelRun> self(this);
  Paizi::OnJudged = [self](const Paizi::Judgement& j) {
    LevelRun* run = self.get();
    if (!run) return;
    run->judgements.push_back(j);
    if (run->print) {
      run->print("signboard " + std::to_string(j.index) + "/" + std::to_string(GKMapTool::PaiziCount) + ": " +
                 std::to_string(j.score) + "/" + std::to_string(j.sum) + " blocks, ratio " + Fixed2(j.ratio) + ", " +
                 j.rating + ", " + (j.passed ? "passed" : "failed"));
    }
  };
}

void LevelRun::OnDestroy() {
  vorn::EventControl::RemvoeListener(this);
  Paizi::OnJudged = nullptr;
}

void LevelRun::Begin() {
  SceneMgr* mgr = SceneMgr::Instance();
  // Set before GuanKaPlay, whose failure notice takes the level number from UserData.
  CommonData::UserData.Level = level;
  mgr->ChangeGkLevel(level);
  if (!mgr->GuanKaPlay()) {  // what could not be loaded is told on standard error
    done = true;
    played = false;
    if (print) print("level " + std::to_string(level) + ": not played, its track could not be loaded");
    return;
  }
  if (withScreens) {
    // The screens stand above the rules: they hear it and open as after the
    // menu's start button.
    vorn::EventControl::Dispatch(this, EventMesg::Game_RunLeaveMenu);
    vorn::EventControl::Dispatch(this, EventMesg::Game_RunShowLevel);
  }
  // Must follow GuanKaPlay, which sets GameStart back to false.
  CommonData::GameStart = true;  // as the first drag does
  startFrame = object().world().time().frameCount;
  blocks = GKMapTool::MaxScore;
  if (useBot) {
    auto* bot = object().AddComponent<LevelBot>();
    bot->Map = mgr->MapTool;
    bot->skill = botSkill;
    bot->aimInterval = botAimInterval;
  }
  started_ = true;
}

void LevelRun::Update() {
  if (done) return;
  // The start-up scene has run and the map scene is loaded.
  if (!started_) {
    if (SceneMgr::Exists() && object().world().sceneName() == "map") Begin();
    return;
  }
  frames = object().world().time().frameCount - startFrame;
  // Sent from here, not from OnRevive, so that Game_Over is not dispatched while the revive event
  // is still being handled.
  if (declinePending_) {
    declinePending_ = false;
    vorn::EventControl::Dispatch(this, EventMesg::Game_Over);
  }
}

void LevelRun::OnRevive(const std::function<void()>& /*revive*/) {
  // The player is offered a revive and declines it, as the prompt's close
  // button does: the level ends.
  declinePending_ = true;
}

void LevelRun::OnGameOver() {
  // The first Game_Over after Begin has finished counts; repeats would otherwise overwrite the
  // result and print it twice.
  if (done || !started_) return;
  done = true;
  won = CommonData::IsWin;
  frames = object().world().time().frameCount - startFrame;
  if (print) {
    print("level " + std::to_string(level) + ": " + (won ? "won" : "lost") + " in " + std::to_string(frames) +
          " frames, " + std::to_string(blocks) + " blocks");
  }
}

std::string LevelRun::ReportJson() const {
  nlohmann::ordered_json j;
  j["level"] = level;
  j["won"] = won;
  j["frames"] = frames;
  j["blocks"] = blocks;
  nlohmann::ordered_json segs = nlohmann::ordered_json::array();
  for (const auto& s : judgements) {
    nlohmann::ordered_json e;
    e["sum"] = s.sum;
    e["score"] = s.score;
    // Kept to three decimals, 0.66667 becoming 0.667; NaN has no JSON form and is written as 0.
    e["ratio"] = s.ratio != s.ratio ? 0.0 : std::round(static_cast<double>(s.ratio) * 1000) / 1000;
    e["rating"] = s.rating;
    e["passed"] = s.passed;
    segs.push_back(e);
  }
  j["segments"] = segs;
  return j.dump();
}

}  // namespace sinkhole
