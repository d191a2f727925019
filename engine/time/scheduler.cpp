#include "engine/time/scheduler.h"

#include <algorithm>

namespace engine {

uint64_t Scheduler::Add(ObjectId owner, double due, float interval, std::function<void()> fn) {
  const uint64_t id = nextId_++;
  entries_.push_back(
      {id, owner, due, interval, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

void Scheduler::Cancel(uint64_t id) {
  for (auto& e : entries_) {
    if (e.id == id) e.cancelled = true;
  }
}

void Scheduler::CancelOwner(ObjectId owner) {
  for (auto& e : entries_) {
    if (e.owner == owner) e.cancelled = true;
  }
}

bool Scheduler::OwnerAlive(const Entry& e) const {
  const Object* o = HandleTable::Resolve(e.owner);
  return o && !o->destroying();
}

void Scheduler::Run(double now) {
  // Calls added while this pass runs wait for the next frame, so that a call
  // that schedules itself cannot loop within one frame.
  const size_t count = entries_.size();
  std::vector<size_t> due;
  for (size_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (!e.cancelled && e.due <= now) due.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    return entries_[a].due < entries_[b].due;
  });
  for (size_t index : due) {
    // Re-read each time: callbacks may add entries and move the vector.
    if (entries_[index].cancelled) continue;
    if (!OwnerAlive(entries_[index])) {
      entries_[index].cancelled = true;
      continue;
    }
    auto fn = entries_[index].fn;
    if (entries_[index].interval < 0) {
      entries_[index].cancelled = true;
      if (*fn) (*fn)();
      continue;
    }
    // Repeating: catch up on every interval that has passed, then wait.
    int guard = 0;
    while (!entries_[index].cancelled && entries_[index].due <= now && guard++ < 1000) {
      const float interval = entries_[index].interval;
      entries_[index].due = interval > 0 ? entries_[index].due + interval : now + 1e-9;
      if (*fn) (*fn)();
      if (!OwnerAlive(entries_[index])) entries_[index].cancelled = true;
    }
  }
  std::erase_if(entries_, [&](const Entry& e) { return e.cancelled || !OwnerAlive(e); });
}

size_t Scheduler::pendingCount() const {
  size_t n = 0;
  for (const auto& e : entries_) {
    if (!e.cancelled && OwnerAlive(e)) ++n;
  }
  return n;
}

}  // namespace engine
