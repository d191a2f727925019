/*
 * Keeps one process-wide list of component references, added to without duplicates and later
 * walked to destroy the objects of those still alive.
 */
#include "framework/core/singleton.h"

#include <algorithm>

namespace vorn {

std::vector<engine::Ref<engine::Component>>& SingletonBuffer::SingleBuffer() {
  static std::vector<engine::Ref<engine::Component>> buffer;
  return buffer;
}

void SingletonBuffer::AddSingle(engine::Component* single) {
  if (!single) return;
  auto& list = SingleBuffer();
  if (std::find(list.begin(), list.end(), engine::Ref<engine::Component>(single)) == list.end()) {
    list.emplace_back(single);
  }
}

void SingletonBuffer::Clear() {
  auto& list = SingleBuffer();
  for (auto& ref : list) {
    // A reference whose component is already gone yields null and is skipped.
    if (engine::Component* c = ref.get()) {
      Log::Debug("single: ", c->object().name());
      c->object().Destroy();
    }
  }
  list.clear();
}

}  // namespace vorn
