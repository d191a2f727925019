#pragma once

#include <chrono>

namespace sinkhole::server {

// How many messages a client may still send: a bucket that fills at a rate
// up to a burst, and that each message empties by one.
class MessageBudget {
 public:
  using Clock = std::chrono::steady_clock;

  MessageBudget(double perSecond, int burst, Clock::time_point now);

  // False when the client has sent more than its budget.
  bool Take(Clock::time_point now);

 private:
  double perSecond_;
  double burst_;
  double tokens_;
  Clock::time_point last_;
};

}  // namespace sinkhole::server
