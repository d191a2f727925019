/*
 * Refills a count of tokens from the time passed between calls and spends one for each message: at
 * 100 a second, 50 ms give back five.
 */
#include "server/message_budget.h"

#include <algorithm>

namespace sinkhole::server {

MessageBudget::MessageBudget(double perSecond, int burst, Clock::time_point now)
    : perSecond_(perSecond), burst_(std::max(1, burst)), tokens_(burst_), last_(now) {}

bool MessageBudget::Take(Clock::time_point now) {
  // A time not after last_ adds nothing, and last_ never moves back.
  if (now > last_) {
    tokens_ = std::min(burst_, tokens_ + std::chrono::duration<double>(now - last_).count() * perSecond_);
    last_ = now;
  }
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

}  // namespace sinkhole::server
