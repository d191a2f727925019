#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sinkhole {

// The three kinds of arena match, told apart by their number of holes.
enum class ArenaKind { Classic, Royale, Solo };

struct ArenaRules {
  ArenaKind kind;
  const char* name;  // as the command line and the report spell it
  int holes;         // the player's included
  int gameMode;      // CommonData::GameMode that this many holes gives
  float seconds;     // length of a match
};

const ArenaRules& RulesOf(ArenaKind kind);
std::optional<ArenaKind> ParseArenaKind(std::string_view name);

// Coins a match pays: for the place (from 1) in classic and royale, a small
// reward beside a level's 50; solo, which has no places, for what the hole
// swallowed (its score).
int ArenaCoins(ArenaKind kind, int place, int score);

// Solo pays a coin for every SoloPointsPerCoin points, up to what winning a
// classic match pays.
constexpr int SoloPointsPerCoin = 50;
constexpr int SoloMostCoins = 60;

}  // namespace sinkhole
