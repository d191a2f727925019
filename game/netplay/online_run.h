#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/netplay/match_mirror.h"
#include "game/netplay/online_link.h"
#include "game/online/messages.h"
#include "game/online/protocol.h"

namespace sinkhole {

// Plays one arena match on a match server: once the city has loaded it
// joins a match of `kind` and mirrors what the server says. The player's
// own hole answers the stick at once, as offline (the stick goes to the
// server too), and is set right from each state the server sends by
// replaying the pushes it has not applied yet; the other holes follow the
// server's states a little behind, smoothly. The result is the server's,
// and so are the coins. Headless it prints a line per swallow and the
// final ranking, and leaves; behind the screens the match's own screens
// play it, and the run goes when the player leaves the match.
class OnlineRun final : public engine::Component {
 public:
  online::MatchKind kind = online::MatchKind::Classic;
  std::string host = online::kDefaultAddress;
  uint16_t port = online::kDefaultPort;
  std::string name = "Player";
  int16_t skin = 101;
  bool useBot = false;
  // Play behind the real screens: they open on hearing the run.
  bool withScreens = false;
  std::function<void(const std::string&)> print;

  bool done = false;

  // Where the menu's Online plays (the game's --server, else the default).
  static inline std::string ServerHost = online::kDefaultAddress;
  static inline uint16_t ServerPort = online::kDefaultPort;
  // The menu's Online: a match of `kind` behind the screens, as the save's player.
  static OnlineRun* PlayWithScreens(online::MatchKind kind);

  void OnCreate() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  // Why the match could not be played, when it could not.
  const std::string& failure() const { return failure_; }

  // The offline report's fields ("kind", "GameMode", "holes", "ranking",
  // "place", "length", "seconds", "frames", "swallows", "city_at_60_s") with
  // the ranking the server gave, and "coins" and "online": {"match",
  // "seat", "reason", "round_trip_ms": {"median", "p99", "samples"},
  // "down_bytes_per_s", "up_bytes_per_s"}.
  std::string ReportJson() const;

 private:
  using Clock = std::chrono::steady_clock;

  double Now() const;
  void Begin();
  void Play();
  void Reconcile();
  void Finish();
  void Fail(const std::string& why);

  std::unique_ptr<OnlineLink> link_;
  MatchMirror mirror_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point joinedAt_{}, overAt_{};
  // The pushes sent and not yet applied by the server, with how far each moved the hole here.
  std::deque<std::pair<int32_t, engine::Vec3>> unapplied_;
  int32_t tick_ = 0;
  int32_t shownTick_ = 0;  // the server's state last shown
  bool started_ = false;
  bool mirrored_ = false;
  bool over_ = false;
  size_t printed_ = 0;
  std::string failure_;
};

}  // namespace sinkhole
