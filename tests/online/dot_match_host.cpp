/*
 * Runs a small deterministic match whose outcome follows from the tick count and the sticks alone.
 * The constructor fills every seat, and each Step then advances the tick, moves and scores the
 * living dots, and plays the one swallow and the falling buildings. State, Over and Ranking only
 * read what Step left behind, so they can be asked between any two ticks.
 */
#include "dot_match_host.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "game/online/quantise.h"

namespace online_test {

using namespace sinkhole::online;
using sinkhole::server::MatchPlan;
using sinkhole::server::MatchSetup;

DotMatchHost::DotMatchHost(const MatchSetup& setup) : kind_(setup.kind) {
  dots_.resize(static_cast<size_t>(SeatsOf(kind_)));
  for (size_t seat = 0; seat < dots_.size(); ++seat) {
    Dot& d = dots_[seat];
    // People take the first seats in the order of the setup, and bots fill the rest.
    if (seat < setup.people.size()) {
      d.name = setup.people[seat].name;
      d.skin = setup.people[seat].skin;
      d.person = true;
      doomed_ = doomed_ || d.name == kDiesName;
    } else {
      d.name = "Dot " + std::to_string(seat);
    }
    // The dots start in a row 4 units apart: seat 0 at -40, seat 6 at -16.
    d.x = static_cast<float>(seat) * 4 - 40;
  }
}

MatchPlan DotMatchHost::Plan() const {
  MatchPlan plan;
  for (const Dot& d : dots_) plan.seats.push_back(Seat{d.name, d.skin, 1});
  // Zero stands for a match without a time limit.
  plan.lengthMs = kind_ == MatchKind::Classic ? kClassicTicks * 1000 / kTickRate : 0;
  plan.citySeed = 7;
  plan.contentVersion = 1;
  return plan;
}

void DotMatchHost::Move(size_t seat, const Stick& stick) {
  Dot& d = dots_[seat];
  if (d.person) {
    const engine::Vec2 v = StickVector(stick) * kSpeed;
    d.x = std::clamp(d.x + v.x, -kArenaHalfSize, kArenaHalfSize);
    d.z = std::clamp(d.z + v.y, -kArenaHalfSize, kArenaHalfSize);
  } else {
    // A bot's place is computed from the tick, not from where it was. A dot whose person leaves
    // therefore jumps to its circle at the next step.
    const float angle = static_cast<float>(tick_) * 0.02f + static_cast<float>(seat);
    d.x = std::cos(angle) * (20.0f + static_cast<float>(seat));
    d.z = std::sin(angle) * (20.0f + static_cast<float>(seat));
  }
}

void DotMatchHost::Score(size_t seat, int points, std::vector<Event>& events) {
  Dot& d = dots_[seat];
  d.score += points;
  // A level takes 30 points: 29 is still level 1, 30 is level 2. The largest gain is 10, so no
  // level is skipped.
  const int level = std::min(kMaxLevel, 1 + d.score / 30);
  if (level == d.level) return;
  d.level = level;
  events.push_back(
      Event{0, EventKind::LevelUp, static_cast<uint8_t>(seat), 0, false, static_cast<uint8_t>(level)});
}

void DotMatchHost::Step(std::span<const Stick> sticks, std::vector<Event>& events) {
  ++tick_;
  // SIGKILL cannot be caught, so the process ends at once, with no result or farewell of its own.
  if (doomed_ && tick_ == kDiesAtTick) ::kill(::getpid(), SIGKILL);
  for (size_t seat = 0; seat < dots_.size(); ++seat) {
    Dot& d = dots_[seat];
    // A backAt of 0 means never. A dot swallowed at tick 45 of a classic returns at 75 and moves
    // in that same tick.
    if (!d.alive && d.backAt && tick_ >= d.backAt) d.alive = true;
    if (!d.alive) continue;
    const Stick stick = seat < sticks.size() ? sticks[seat] : Stick{};
    Move(seat, stick);
    // A person scores only while pushing the stick, a bot on even ticks.
    const bool moving = d.person ? stick.strength > 0 : tick_ % 2 == 0;
    if (moving) Score(seat, 1, events);
  }
  if (tick_ == kSwallowTick && dots_.size() > 1) {
    Dot& prey = dots_.back();
    const bool out = kind_ == MatchKind::Royale;
    prey.alive = false;
    prey.backAt = out ? 0 : tick_ + kRespawnTicks;
    ++dots_[0].kills;
    events.push_back(Event{0, EventKind::Swallow, 0, static_cast<uint8_t>(dots_.size() - 1), out, 0});
    // Scored after the swallow is reported, so a level-up it causes comes later in the events.
    Score(0, 10, events);
  }
  // Tick 10 fells building 0, tick 20 building 1. Adding at the back and removing at the front
  // keeps the ids rising, as snapshots require. In a classic, tick 40 turns {0, 1, 2, 3} into {1,
  // 2, 3}.
  if (tick_ % 10 == 0) down_.push_back(static_cast<uint16_t>(tick_ / 10 - 1));
  if (kind_ == MatchKind::Classic && tick_ % 40 == 0 && !down_.empty()) down_.erase(down_.begin());
}

size_t DotMatchHost::Leader() const {
  size_t best = 0;
  for (size_t seat = 1; seat < dots_.size(); ++seat) {
    // A tie stays with the lower seat, which agrees with the stable sort in Ranking.
    if (dots_[seat].score > dots_[best].score) best = seat;
  }
  return best;
}

WorldState DotMatchHost::State() const {
  WorldState s;
  const int left = kind_ == MatchKind::Classic ? std::max(0, kClassicTicks - tick_) : 0;
  // The clock counts tenths of a second, rounded down.
  s.clock = static_cast<uint16_t>(left * 10 / kTickRate);
  const size_t leader = Leader();
  for (size_t seat = 0; seat < dots_.size(); ++seat) {
    const Dot& d = dots_[seat];
    // Swallowed dots are listed too, so the index of a hole remains its seat.
    s.holes.push_back(HoleState{QuantisePosition(d.x), QuantisePosition(d.z), static_cast<uint8_t>(d.level),
                                d.score, d.alive, seat == leader});
  }
  s.down = down_;
  return s;
}

std::optional<ResultReason> DotMatchHost::Over() const {
  // Asked first, so a match that was finished early reports the stop even if its time is up as
  // well.
  if (finished_) return ResultReason::ServerStopping;
  if (kind_ == MatchKind::Classic && tick_ >= kClassicTicks) return ResultReason::TimeUp;
  return std::nullopt;
}

std::vector<Placing> DotMatchHost::Ranking() const {
  std::vector<size_t> order(dots_.size());
  std::iota(order.begin(), order.end(), 0);
  // Equal scores keep seat order: scores of 10, 40, 40 rank the seats 1, 2, 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return dots_[a].score > dots_[b].score; });
  std::vector<Placing> ranking;
  for (size_t i = 0; i < order.size(); ++i) {
    const Dot& d = dots_[order[i]];
    constexpr uint16_t kCoins[] = {60, 40, 25};
    ranking.push_back(Placing{static_cast<uint8_t>(i + 1), static_cast<uint8_t>(order[i]), d.name, d.score,
                              static_cast<uint8_t>(d.level), static_cast<uint16_t>(d.kills),
                              i < 3 ? kCoins[i] : uint16_t{10}});
  }
  return ranking;
}

}  // namespace online_test
