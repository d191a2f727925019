#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/netplay/match_mirror.h"
#include "game/netplay/online_link.h"
#include "game/online/messages.h"

namespace sinkhole {

struct BotThumb;

// Plays one arena match on a match server, headless: once the city has
// loaded it joins a match of `kind`, mirrors what the server says, lets the
// arena's bot steer from what it sees (when asked) and sends its stick
// every frame, prints a line per swallow and the final ranking as the
// server gives it, and then leaves. The report reads as offline's, with the
// round trip and the traffic besides.
class OnlineRun final : public engine::Component {
 public:
  online::MatchKind kind = online::MatchKind::Classic;
  std::string host;
  uint16_t port = 0;
  std::string name = "Player";
  int16_t skin = 101;
  bool useBot = false;
  std::function<void(const std::string&)> print;

  bool done = false;

  void OnCreate() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  // Why the match could not be played, when it could not.
  const std::string& failure() const { return failure_; }

  // The offline report's fields ("kind", "GameMode", "holes", "ranking",
  // "place", "length", "seconds", "frames", "swallows", "city_at_60_s") with
  // the ranking the server gave, and "coins" and "online": {"match",
  // "seat", "round_trip_ms": {"median", "p99"}, "down_bytes_per_s",
  // "up_bytes_per_s"}.
  std::string ReportJson() const;

 private:
  using Clock = std::chrono::steady_clock;

  int64_t NowMs() const;
  void Begin();
  void Play();
  void Finish();
  void OnBotSteer(BotThumb* thumb);

  std::unique_ptr<OnlineLink> link_;
  MatchMirror mirror_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point joinedAt_{}, overAt_{};
  std::optional<online::Stick> thumb_;  // what the bot pushed this frame
  int32_t tick_ = 0;
  bool started_ = false;
  bool mirrored_ = false;
  size_t printed_ = 0;
  std::string failure_;
};

}  // namespace sinkhole
