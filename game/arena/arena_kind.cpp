/*
 * Keeps the fixed rules of the arena kinds in one table, finds them by kind or by spelled name,
 * and works out the coins a match pays.
 */
#include "game/arena/arena_kind.h"

#include <algorithm>
#include <array>

namespace sinkhole {
namespace {
constexpr std::array<ArenaRules, 3> kRules{{
    {ArenaKind::Classic, "classic", 7, 1, 120},
    {ArenaKind::Royale, "royale", 20, 3, 120},
    {ArenaKind::Solo, "solo", 1, 2, 90},
}};
}  // namespace

// Indexes by the enum's value, so the rows of kRules must stay in the order of ArenaKind.
const ArenaRules& RulesOf(ArenaKind kind) { return kRules[static_cast<size_t>(kind)]; }

std::optional<ArenaKind> ParseArenaKind(std::string_view name) {
  for (const ArenaRules& r : kRules) {
    if (name == r.name) return r.kind;
  }
  return std::nullopt;
}

int ArenaCoins(ArenaKind kind, int place, int score) {
  if (place < 1) return 0;
  switch (kind) {
    case ArenaKind::Classic: {
      constexpr int table[] = {60, 40, 25};
      return place <= 3 ? table[place - 1] : 10;
    }
    case ArenaKind::Royale: {
      constexpr int table[] = {100, 60, 40};
      if (place <= 3) return table[place - 1];
      return place <= 10 ? 20 : 10;
    }
    case ArenaKind::Solo:
      // Whole coins only: 1240 points pay 24, and from 3000 points on the clamp holds the sum at
      // 60.
      return std::clamp(score / SoloPointsPerCoin, 0, SoloMostCoins);
  }
  return 0;
}

}  // namespace sinkhole
