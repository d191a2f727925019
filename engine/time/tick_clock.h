#pragma once

#include <functional>

namespace engine {

class World;

// Real time turned into ticks of the game's rules, 1/60 s each, whatever
// the rate the machine draws at. Each drawn frame runs as many ticks as the
// real time since the last one asks for, so a slow machine plays at the
// game's speed, not in slow motion; at most kMaxTicks, so that a stall
// never spirals (beyond that the game slows rather than freezes).
//
// The ticks run up to the moment drawn or a little past it: a tick runs
// once a tenth of one is owed, and the picture is taken between the last
// two ticks at that moment (alpha). When every frame is one tick, every
// picture is that tick itself.
class TickClock {
 public:
  static constexpr double kTick = 1.0 / 60.0;
  static constexpr int kMaxTicks = 5;

  // Counts `seconds` of real time since the last drawn frame; returns the
  // number of ticks due now.
  int Advance(double seconds);
  // Where the moment drawn lies between the last two ticks run: 1 at the last.
  float alpha() const;
  // Real time until the moment of the next tick: a frame that waits for it
  // runs that tick and shows it as it is.
  double secondsToNextTick() const;
  // Forgets the time that passed (a pause, the start of a run): one tick is
  // due at once, the next a tick later.
  void Restart();

  // One drawn frame of `world`: advances by `seconds` and runs the ticks due,
  // only the last of them drawn, at alpha() between the last two. Stops
  // early, undrawn, when `stop` holds after a tick. Returns the ticks run.
  int RunFrame(World& world, double seconds, const std::function<bool()>& stop = {});

 private:
  double owed_ = kTick;  // real time not yet played; below 0 when the ticks ran ahead
};

}  // namespace engine
