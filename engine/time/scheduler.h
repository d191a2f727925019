#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Delayed and repeating calls owned by components, in scaled game time.
// A call whose owner has been destroyed (or is waiting for destruction)
// never fires. Calls are fired in order of due time, then of creation.
class Scheduler {
 public:
  // interval < 0: one-shot. interval == 0 repeats once per frame.
  uint64_t Add(ObjectId owner, double due, float interval, std::function<void()> fn);
  void Cancel(uint64_t id);
  void CancelOwner(ObjectId owner);
  void Run(double now);
  size_t pendingCount() const;

 private:
  struct Entry {
    uint64_t id;
    ObjectId owner;
    double due;
    float interval;
    std::shared_ptr<std::function<void()>> fn;
    bool cancelled = false;
  };
  bool OwnerAlive(const Entry& e) const;

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace engine
