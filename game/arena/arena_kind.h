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

// Coins a place pays (place from 1): a small reward beside a level's 50.
int ArenaCoins(ArenaKind kind, int place);

}  // namespace sinkhole
