#pragma once

// A TEST FIXTURE, not the game: a match of dots that the match server's tests
// host through the same seam as the arena's rules. A person's dot goes where
// its stick points; the bots' dots circle the square. A classic lasts
// kClassicTicks (a second and a half); a royale lasts until it is finished.
// A match with a person named kDiesName dies at tick kDiesAtTick, as a
// process with a fault in its rules would.
#include <vector>

#include "server/match_host.h"

namespace online_test {

class DotMatchHost : public sinkhole::server::MatchHost {
 public:
  static constexpr int kClassicTicks = 90;
  static constexpr float kSpeed = 0.5f;  // units a tick at full stick
  // At this tick seat 0 swallows the last seat, which comes back kRespawnTicks later in a classic.
  static constexpr int kSwallowTick = 45;
  static constexpr int kRespawnTicks = 30;
  static constexpr const char* kDiesName = "Doomed";
  static constexpr int kDiesAtTick = 10;

  explicit DotMatchHost(const sinkhole::server::MatchSetup& setup);

  sinkhole::server::MatchPlan Plan() const override;
  void Step(std::span<const sinkhole::online::Stick> sticks,
            std::vector<sinkhole::online::Event>& events) override;
  sinkhole::online::WorldState State() const override;
  std::optional<sinkhole::online::ResultReason> Over() const override;
  void Finish() override { finished_ = true; }
  std::vector<sinkhole::online::Placing> Ranking() const override;
  void SeatLeft(int seat) override { dots_[static_cast<size_t>(seat)].person = false; }

 private:
  struct Dot {
    std::string name;
    int16_t skin = 101;
    bool person = false;
    float x = 0, z = 0;
    int score = 0;
    int level = 1;
    int kills = 0;
    bool alive = true;
    int backAt = 0;  // the tick a swallowed dot comes back
  };

  void Move(size_t seat, const sinkhole::online::Stick& stick);
  void Score(size_t seat, int points, std::vector<sinkhole::online::Event>& events);
  size_t Leader() const;

  sinkhole::online::MatchKind kind_;
  std::vector<Dot> dots_;
  std::vector<uint16_t> down_;
  int tick_ = 0;
  bool finished_ = false;
  bool doomed_ = false;
};

}  // namespace online_test
