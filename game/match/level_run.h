#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/level/paizi.h"

namespace sinkhole {

// Plays one level headless: once the game has started it loads level N,
// starts the run as a first drag would, answers a failed signboard as a
// declined revive and ends with the level. Prints one line per signboard
// and a result line; the report can also be read as JSON.
class LevelRun final : public engine::Component {
 public:
  int level = 1;
  bool useBot = false;
  float botSkill = 1;
  float botAimInterval = 0;  // above 0: the bot plays like a newcomer (LevelBot::aimInterval)
  // Play behind the real screens: the menu and splash go away and the play
  // screen shows, as after the menu's start button (for pictures of a level).
  // The screens do it on hearing the run (RunScreens).
  bool withScreens = false;
  std::function<void(const std::string&)> print;

  bool done = false;
  bool played = true;  // false: the level's track could not be loaded
  bool won = false;
  int64_t startFrame = -1;
  int64_t frames = 0;
  int blocks = 0;
  std::vector<Paizi::Judgement> judgements;

  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

  std::string ReportJson() const;

 private:
  void Begin();
  void OnRevive(const std::function<void()>& revive);
  void OnGameOver();
  bool started_ = false;
  bool declinePending_ = false;
};

}  // namespace sinkhole
