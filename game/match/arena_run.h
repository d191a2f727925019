#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "game/arena/arena_kind.h"

namespace sinkhole {

// Plays one arena match headless: once the game has started it begins a
// match of `kind` through the director, lets the bot steer the player's hole
// if asked, prints a line per swallowed hole and the final ranking, and
// leaves the match as the player would. The report can also be read as JSON.
class ArenaRun final : public engine::Component {
 public:
  ArenaKind kind = ArenaKind::Classic;
  bool useBot = false;
  // Play behind the real screens (for pictures of a match); the screens open
  // on hearing the run (RunScreens).
  bool withScreens = false;
  // In a window the match's own screens lead the player on from its start:
  // nothing is printed and the match is not left for the player.
  bool interactive = false;
  std::function<void(const std::string&)> print;

  bool done = false;

  void OnCreate() override;
  void Update() override;

  // What the city still held a minute into the match: the player's level,
  // the things left standing, and those wider than the player's opening.
  struct CityLeft {
    int playerLevel = 0;
    int standing = 0;
    int outOfReach = 0;
    int outOfReachPoints = 0;
  };
  static constexpr double CityLookSecond = 60;
  static CityLeft LookAtCity();

  // {"kind", "GameMode", "holes", "ranking": [{"name", "score", "level",
  // "kills", "levels": [second of level 2, 3 ...]}], "place", "length", "seconds",
  // "frames", "swallows": [{"hunter", "prey", "second"}], "city_at_60_s":
  // {"player_level", "standing", "out_of_reach", "out_of_reach_points"} or null}
  std::string ReportJson() const;

 private:
  void Begin();
  void PrintSwallows();
  void Finish();
  std::optional<CityLeft> cityLeft_;
  bool started_ = false;
  bool finished_ = false;
  size_t printed_ = 0;
};

}  // namespace sinkhole
