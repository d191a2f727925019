/*
 * Maps match kinds to names, by exact lower-case spelling, and to seat counts.
 */
#include "game/online/protocol.h"

namespace sinkhole::online {

std::optional<MatchKind> ParseMatchKind(std::string_view name) {
  if (name == "classic") return MatchKind::Classic;
  if (name == "royale") return MatchKind::Royale;
  return std::nullopt;
}

const char* NameOf(MatchKind kind) { return kind == MatchKind::Royale ? "royale" : "classic"; }

// A royale fills kMaxSeats exactly; raise both together.
int SeatsOf(MatchKind kind) { return kind == MatchKind::Royale ? 20 : 7; }

}  // namespace sinkhole::online
