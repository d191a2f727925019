/*
 * Turns the arena director's records into JSON pieces, passing each time through Hundredths so
 * that the reports round alike.
 */
#include "game/match/match_report.h"

#include <cmath>

#include "game/arena/arena_director.h"

namespace sinkhole {

// Scales, rounds and scales back: 12.346 becomes 1234.6, then 1235, then 12.35.
double Hundredths(double seconds) { return std::round(seconds * 100) / 100; }

nlohmann::ordered_json LevelSecondsJson(const std::string& name) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (double second : ArenaDirector::Instance()->LevelSeconds(name)) levels.push_back(Hundredths(second));
  return levels;
}

nlohmann::ordered_json SwallowsJson() {
  nlohmann::ordered_json swallows = nlohmann::ordered_json::array();
  for (const auto& s : ArenaDirector::Instance()->Swallows()) {
    swallows.push_back({{"hunter", s.hunter}, {"prey", s.prey}, {"second", Hundredths(s.second)}});
  }
  return swallows;
}

}  // namespace sinkhole
