#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace sinkhole::server {

// What waits to go to one client. A snapshot replaces the one still waiting,
// since each is made against what the client acknowledged and the newest
// says all; everything else is kept in order, up to a bound in bytes.
class SendQueue {
 public:
  explicit SendQueue(size_t maxBytes) : maxBytes_(maxBytes) {}

  // False, with nothing queued, when a message would take the queue past its
  // bound: the client takes less than its match sends.
  bool Push(std::vector<uint8_t> packet, bool snapshot);
  // Everything waiting, in order, for one write.
  std::vector<std::vector<uint8_t>> TakeAll();
  bool Empty() const { return items_.empty(); }
  size_t Bytes() const { return bytes_; }
  // Snapshots replaced before they went.
  int64_t Coalesced() const { return coalesced_; }

 private:
  struct Item {
    std::vector<uint8_t> packet;
    bool snapshot;
  };

  size_t maxBytes_;
  std::deque<Item> items_;
  size_t bytes_ = 0;
  int64_t coalesced_ = 0;
};

}  // namespace sinkhole::server
