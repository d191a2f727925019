/*
 * Holds the packets bound for one client, at most one of them a snapshot. Push adds at the back,
 * and TakeAll hands over the lot and sets the byte count to zero.
 */
#include "server/send_queue.h"

#include <algorithm>

namespace sinkhole::server {

bool SendQueue::Push(std::vector<uint8_t> packet, bool snapshot) {
  const auto waiting =
      snapshot ? std::find_if(items_.begin(), items_.end(), [](const Item& i) { return i.snapshot; })
               : items_.end();
  const size_t freed = waiting != items_.end() ? waiting->packet.size() : 0;
  // The waiting snapshot counts as already gone: with 90 of 100 bytes used, 30 of them by the old
  // snapshot, a new one of 40 just fits. A refusal leaves the old one queued.
  if (bytes_ - freed + packet.size() > maxBytes_) return false;
  if (waiting != items_.end()) {
    // Taken out rather than overwritten: the new one goes after whatever came since.
    items_.erase(waiting);
    bytes_ -= freed;
    ++coalesced_;
  }
  bytes_ += packet.size();
  items_.push_back(Item{std::move(packet), snapshot});
  return true;
}

std::vector<std::vector<uint8_t>> SendQueue::TakeAll() {
  std::vector<std::vector<uint8_t>> out;
  out.reserve(items_.size());
  for (Item& i : items_) out.push_back(std::move(i.packet));
  items_.clear();
  bytes_ = 0;
  return out;
}

}  // namespace sinkhole::server
