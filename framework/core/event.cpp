/*
 * Keeps type-erased handlers in one ordered list per key and runs them for a dispatch. Adding and
 * removing go through two primitives that raise a list's version, and the walk compares that
 * version after each handler, so it stops with an exception once the list has changed under it. On
 * top of the shared bus, a second map records the key and handler of each registration per owner,
 * and dropping an owner replays those records as ordinary removals.
 */
#include "framework/core/event.h"

#include <algorithm>
#include <tuple>

#include "framework/core/log.h"

namespace vorn {

EventKey::EventKey(const char* text) {
  if (!text) throw std::invalid_argument("event key is null");
  value_ = std::string(text);
}

std::string EventKey::ToString() const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  return std::to_string(std::get<std::int64_t>(value_));
}

bool HandlerIdentity::operator==(const HandlerIdentity& other) const {
  // Comparing addresses covers two named callables, whose types are both null. Comparing values is
  // needed as well, because one type may have several type_info objects across shared libraries.
  const bool sameType = functionType == other.functionType ||
                        (functionType && other.functionType && *functionType == *other.functionType);
  return target == other.target && sameType && function == other.function && name == other.name;
}

void Event::_IsListenerCanAdd(const EventKey& key, const Delegate& handler) {
  if (handler.empty()) {
    Log::Error("Add Listener Is Null...", key.ToString());
    return;
  }
  // Indexing creates a null entry for a new key, which the next line fills.
  auto& list = buffer_[key];
  if (!list) list = std::make_shared<HandlerList>();
  // Duplicates are kept: a handler added twice runs twice, and one removal takes out only the
  // first of the two.
  list->handlers.push_back(handler);
  ++list->version;
}

void Event::_IsListenerCanRemove(const EventKey& key, const Delegate& handler) {
  if (handler.empty()) return;
  const auto found = buffer_.find(key);
  if (found == buffer_.end()) {
    Log::Warning("The Key Is Non-Exist In Delegate List...", key.ToString());
    return;
  }
  HandlerList& list = *found->second;
  // Removing the last handler leaves its empty list in the map; a further removal under that key
  // drops the entry.
  if (list.handlers.empty()) {
    // A dispatch still holding the detached list must see it as changed.
    ++list.version;
    buffer_.erase(found);
    return;
  }
  const auto match = std::find(list.handlers.begin(), list.handlers.end(), handler);
  if (match == list.handlers.end()) return;
  list.handlers.erase(match);
  ++list.version;
}

void Event::RemvoeListener(const EventKey& key, const Delegate& handler) {
  Log::Critical("RemvoeListener key: ", key.ToString());
  _IsListenerCanRemove(key, handler);
}

// The qualified call selects the base template; an unqualified one would choose this overload
// again and recurse without end.
void Event::Dispatch(const EventKey& key, const EventArgs& args) { IEvent::Dispatch(key, args); }

std::shared_ptr<const Event::HandlerList> Event::_Dispatch(const EventKey& key) const {
  const auto found = buffer_.find(key);
  if (found != buffer_.end()) return found->second;
  Log::Warning("This event key is not exist: ", key.ToString());
  return std::make_shared<const HandlerList>();
}

void Event::Walk(const EventKey& key, std::type_index form, const Call& call) {
  // Holding the list keeps it alive even if a handler removes its key.
  const std::shared_ptr<const HandlerList> list = _Dispatch(key);
  const std::uint64_t version = list->version;
  for (size_t i = 0; i < list->handlers.size(); ++i) {
    // A copy, so that a handler removing itself does not free what is running.
    const Delegate handler = list->handlers[i];
    // This check is what lets the callback dereference the result of As without a null test. It
    // comes before the target check, so a mismatch throws even for a destroyed target.
    if (handler.signature() != form) {
      throw EventTypeMismatchError("event handler " + std::to_string(i) + " of key " + key.ToString() +
                                   " does not take the arguments of this dispatch");
    }
    if (handler.targetGone()) {
      Log::Warning("Event handler of key ", key.ToString(), " skipped: its target was destroyed");
    } else {
      call(handler);
    }
    // With two handlers added the version is 2; if the first removes itself it becomes 3, and the
    // walk throws before the second. A change made by the last handler throws too.
    if (list->version != version) {
      throw EventListChangedError("the handlers of event key " + key.ToString() +
                                  " were changed during its dispatch");
    }
  }
}

bool EventOwner::operator==(const EventOwner& other) const {
  if (id_.valid() || other.id_.valid()) return id_ == other.id_;
  return address_ == other.address_;
}

bool EventOwner::operator<(const EventOwner& other) const {
  // Engine objects by id, everything else by address; the two kinds never mix.
  if (id_.valid() != other.id_.valid()) return !id_.valid();
  if (id_.valid())
    return std::tie(id_.index, id_.generation) < std::tie(other.id_.index, other.id_.generation);
  // std::less orders unrelated pointers totally, which the built-in operator does not promise.
  return std::less<const void*>()(address_, other.address_);
}

Event& EventControl::Instance() {
  static Event bus;
  return bus;
}

EventControl::InfoDict& EventControl::Dict() {
  static InfoDict dict;
  return dict;
}

void EventControl::AddDict(EventOwner obj, const EventKey& key, const Delegate& handler) {
  // An empty handler refused by the bus is still recorded here; replaying it only logs the key.
  Dict()[obj].push_back({key, handler});
}

void EventControl::RemvoeListener(EventOwner obj) {
  const auto found = Dict().find(obj);
  if (found == Dict().end()) return;
  // By index with a copy of each record: log sinks are outside code and may
  // register for this owner while the walk runs.
  const std::vector<EventInfo>& records = found->second;
  for (size_t i = 0; i < records.size(); ++i) {
    const EventInfo record = records[i];
    Instance().RemvoeListener(record.key, record.handler);
  }
}

}  // namespace vorn
