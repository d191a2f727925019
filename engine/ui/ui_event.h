#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners that widgets call (a button's click, a slider's new
// value). Listeners may add or remove listeners, or destroy the widget,
// while it calls them: each call works on a copy of the list.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns a token for RemoveListener; an empty callable is not added.
  int AddListener(Listener fn) {
    if (!fn) return 0;
    listeners_.emplace_back(++lastToken_, std::move(fn));
    return lastToken_;
  }
  void RemoveListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const auto copy = listeners_;
    for (const auto& [token, fn] : copy) fn(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastToken_ = 0;
};

}  // namespace engine
