/*
 * Keeps one first-come queue of waiting people per kind of match and cuts groups off its front.
 * Queue appends and Leave removes, while TakeReady hands out the groups that are full or whose
 * first person has waited out fillWait_. NextStart gives the time at which the longest wait runs
 * out, for a caller that must know when to ask again.
 */
#include "server/matchmaker.h"

#include <algorithm>

namespace sinkhole::server {

Matchmaker::Matchmaker(int peoplePerMatch, Clock::duration fillWait)
    : peoplePerMatch_(peoplePerMatch), fillWait_(fillWait) {}

// A peoplePerMatch_ above the kind's seats is cut down to them, so a group cannot outgrow its
// match.
size_t Matchmaker::Full(online::MatchKind kind) const {
  const int seats = online::SeatsOf(kind);
  return static_cast<size_t>(peoplePerMatch_ > 0 ? std::min(peoplePerMatch_, seats) : seats);
}

void Matchmaker::Queue(uint64_t person, online::MatchKind kind, Clock::time_point now) {
  queues_[kind].push_back(Waiter{person, now});
}

void Matchmaker::Leave(uint64_t person) {
  for (auto& [kind, queue] : queues_) {
    std::erase_if(queue, [person](const Waiter& w) { return w.person == person; });
  }
}

std::vector<Matchmaker::Group> Matchmaker::TakeReady(Clock::time_point now) {
  std::vector<Group> ready;
  for (auto& [kind, queue] : queues_) {
    const size_t full = Full(kind);
    // With full = 4 and six waiting, the first pass takes four; the other two go now only if the
    // first of them has also waited fillWait_.
    while (!queue.empty() && (queue.size() >= full || now - queue.front().since >= fillWait_)) {
      Group g{kind, {}};
      while (!queue.empty() && g.people.size() < full) {
        g.people.push_back(queue.front().person);
        queue.pop_front();
      }
      ready.push_back(std::move(g));
    }
  }
  return ready;
}

std::optional<Matchmaker::Clock::time_point> Matchmaker::NextStart() const {
  std::optional<Clock::time_point> next;
  for (const auto& [kind, queue] : queues_) {
    if (queue.empty()) continue;
    const auto at = queue.front().since + fillWait_;
    if (!next || at < *next) next = at;
  }
  return next;
}

size_t Matchmaker::Waiting() const {
  size_t n = 0;
  for (const auto& [kind, queue] : queues_) n += queue.size();
  return n;
}

}  // namespace sinkhole::server
