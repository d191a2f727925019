/*
 * Hands out slots for live objects and takes them back, reusing the most recently freed index
 * first. Each release advances the slot's generation, so ids given out earlier stop resolving even
 * once the index is reused.
 */
#include "engine/core/object.h"

namespace engine {

std::vector<uint32_t>& HandleTable::freeList() {
  static std::vector<uint32_t> list;
  return list;
}

ObjectId HandleTable::Acquire(Object* object) {
  auto& table = slots();
  auto& free = freeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(table.size());
    table.push_back({});
  }
  table[index].object = object;
  return {index, table[index].generation};
}

void HandleTable::Release(ObjectId id) {
  auto& table = slots();
  // An id whose generation has moved on is ignored, so releasing it twice cannot put its index on
  // the free list twice.
  if (id.index >= table.size() || table[id.index].generation != id.generation) return;
  Slot& s = table[id.index];
  s.object = nullptr;
  // Skip generation 0 so that a default ObjectId never matches a slot.
  if (++s.generation == 0) s.generation = 1;
  freeList().push_back(id.index);
}

size_t HandleTable::LiveCount() { return slots().size() - freeList().size(); }

}  // namespace engine
