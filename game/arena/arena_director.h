#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "framework/core/event.h"
#include "framework/core/singleton.h"
#include "game/arena/arena_kind.h"

namespace sinkhole {

class BaseHole;

// Starts and ends an arena match: builds the role texts (the player from
// the save, rivals with names and skins of their own), publishes
// "GameReady", counts down 3-2-1, publishes "GameStart", ends the match with
// "GameOver" when its time is up (in a royale also when the player is
// swallowed or one hole is left), keeps the final ranking and publishes
// "GoToMenu" when the player leaves.
class ArenaDirector final : public vorn::SceneSingleton<ArenaDirector> {
 public:
  enum class Phase { Idle, Countdown, Running, Over };

  struct Standing {
    std::string name;
    int score = 0;
    int level = 1;
    int kills = 0;
    bool isPlayer = false;
    bool swallowed = false;
    engine::Color color;
  };
  struct Swallow {
    std::string hunter, prey;
    bool byPlayer = false, ofPlayer = false;
    double second = 0;  // into the match
  };

  static constexpr float CountdownSeconds = 3;

  ArenaKind kind = ArenaKind::Classic;
  // Length of a match in seconds; 0 gives the kind's.
  float matchSeconds = 0;
  // A royale goes on once the player is swallowed, while the player watches
  // (the play screen offers it); without it the match ends at the fall.
  // Each match begins without it.
  bool playOnAfterFall = false;

  void OnCreate() override;
  void OnDestroy() override;
  void Update() override;

  // Prepares a match of `kind` and starts its countdown.
  void Begin(ArenaKind matchKind);
  // Leaves the match: "GoToMenu". Nothing when none was begun.
  void Leave();
  // Ends the match now, as it stands: "GameOver" and the final ranking.
  void End();
  // The coins of the player's place go into the save record, once a match.
  int PayCoins();

  Phase phase() const { return phase_; }
  // The countdown's number (3, 2, 1) while it runs, else 0.
  int CountdownValue() const;
  float TimeLeft() const { return timeLeft_; }
  float Length() const { return length_; }
  double SecondsPlayed() const { return played_; }
  int64_t FramesPlayed() const { return frames_; }
  const std::vector<Standing>& FinalRanking() const { return ranking_; }
  int PlayerPlace() const { return place_; }  // from 1; 0 before the end
  int CoinsWon() const;
  // Every swallow of the match, in order.
  const std::vector<Swallow>& Swallows() const { return swallows_; }
  // The seconds into the match at which the hole called `name` reached
  // level 2, 3 and so on.
  const std::vector<double>& LevelSeconds(const std::string& name) const;

  // The role texts of a match: the player's first.
  static std::vector<std::string> RoleTexts(ArenaKind matchKind);
  // The live ranking, as the registry orders it.
  static std::vector<Standing> Standings();

 private:
  void Start();
  bool RoyaleDecided() const;
  void OnSwallow(BaseHole& hunter, BaseHole& prey);
  void OnLevelUp(const BaseHole& hole);

  Phase phase_ = Phase::Idle;
  float countdown_ = 0;
  float length_ = 0;
  float timeLeft_ = 0;
  double played_ = 0;  // summed in double: a float drifts over thousands of frames
  int64_t frames_ = 0;
  int place_ = 0;
  bool paid_ = false;
  std::vector<Standing> ranking_;
  std::vector<Swallow> swallows_;
  std::unordered_map<std::string, std::vector<double>> levelSeconds_;
};

}  // namespace sinkhole
