#pragma once

#include <any>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/object.h"

namespace vorn {

// A key of the bus: a text or a whole number, compared by value, so two
// different string objects with the same text are one key. A text key and a
// number key are never equal ("5" is not 5).
class EventKey {
 public:
  EventKey(std::string text) : value_(std::move(text)) {}
  EventKey(std::string_view text) : value_(std::string(text)) {}
  // A null C string is a programming error, not an empty key.
  EventKey(const char* text);
  template <std::integral I>
  requires(!std::is_same_v<I, bool> && !std::is_same_v<I, char>) EventKey(I number)
      : value_(static_cast<std::int64_t>(number)) {}

  // The key as log lines show it.
  std::string ToString() const;
  bool operator==(const EventKey& other) const { return value_ == other.value_; }
  bool operator<(const EventKey& other) const { return value_ < other.value_; }

 private:
  std::variant<std::string, std::int64_t> value_;
};

// The payload of the array form: any values, read back with std::any_cast.
using EventArgs = std::vector<std::any>;

// A dispatch met a handler that takes other arguments than the dispatch
// carries. The handlers before it have run.
class EventTypeMismatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A handler added or removed handlers under the key being dispatched; the
// walk stops before the next handler.
class EventListChangedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Who a handler is bound to and which function it runs. Two handlers are the
// same handler when both parts are equal: the same target with the same
// member function, the same free function, or the same target with the same
// name given for a callable.
struct HandlerIdentity {
  const void* target = nullptr;
  const std::type_info* functionType = nullptr;  // type of the bytes below
  std::array<unsigned char, 16> function{};
  std::string name;

  bool operator==(const HandlerIdentity& other) const;
};

namespace event_detail {
template <class... Ts>
struct Signature {};

template <class Obj>
engine::ObjectId EngineIdOf(const Obj* target) {
  if constexpr (std::is_base_of_v<engine::Object, Obj>) {
    return target ? static_cast<const engine::Object*>(target)->id() : engine::ObjectId{};
  } else {
    return {};
  }
}

template <class F>
struct IsStdFunction : std::false_type {};
template <class R, class... As>
struct IsStdFunction<std::function<R(As...)>> : std::true_type {};
// Callables that can be null; a lambda never is.
template <class F>
constexpr bool kNullable = std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value;

// The argument type a dispatch argument stands for: a C string literal is a
// const char*, everything else its plain type.
template <class T>
using Arg = std::decay_t<const T&>;

template <class Fn>
std::array<unsigned char, 16> BytesOf(const Fn& fn) {
  static_assert(sizeof(Fn) <= 16, "function value too large for a handler identity");
  std::array<unsigned char, 16> bytes{};
  std::memcpy(bytes.data(), &fn, sizeof(Fn));
  return bytes;
}
}  // namespace event_detail

// A registered handler with its type erased: what the bus stores, the owner
// records keep and the untyped removal takes. Copies share the callable.
class Delegate {
 public:
  bool empty() const { return !call_; }
  const HandlerIdentity& identity() const { return identity_; }
  // The argument types it takes (as a tag type); a dispatch must match it exactly.
  std::type_index signature() const { return signature_; }
  // Bound to an engine object that has been freed since.
  bool targetGone() const { return liveTarget_.valid() && !engine::HandleTable::Resolve(liveTarget_); }

  bool operator==(const Delegate& other) const {
    return signature_ == other.signature_ && identity_ == other.identity_;
  }

  // The callable, if this handler takes exactly these arguments.
  template <class... Ts>
  const std::function<void(const Ts&...)>* As() const {
    if (empty() || signature_ != std::type_index(typeid(event_detail::Signature<Ts...>))) return nullptr;
    return static_cast<const std::function<void(const Ts&...)>*>(call_.get());
  }

 protected:
  explicit Delegate(std::type_index signature) : signature_(signature) {}

  std::type_index signature_;
  HandlerIdentity identity_;
  std::shared_ptr<const void> call_;
  engine::ObjectId liveTarget_;
};

// A handler taking zero to four arguments (by const reference). Built from a
// target and one of its member functions, from a free function, or from any
// callable with an explicit identity (target and name):
//
//   Handler(this, &UiPlayPanel::OnScore)                  // deduces Handler<int>
//   Handler<std::function<void()>>(this, "Revive", [this](const auto& f) { ... })
//
// A handler bound to an engine object is skipped (with a warning) once that
// object is freed; any other target must outlive its registration.
template <class... Ts>
class Handler : public Delegate {
  static_assert(sizeof...(Ts) <= 4, "handlers take at most four arguments");
  static_assert((std::is_same_v<Ts, std::decay_t<Ts>> && ...), "name the argument types without & or const");

 public:
  using Function = std::function<void(const Ts&...)>;

  Handler() : Delegate(typeid(event_detail::Signature<Ts...>)) {}
  Handler(std::nullptr_t) : Handler() {}

  template <class Obj, class Cls, class... Ps>
  requires std::is_base_of_v<Cls, Obj> &&(sizeof...(Ps) == sizeof...(Ts)) &&
      std::is_invocable_v<void (Cls::*)(Ps...), Obj*, const Ts&...> Handler(Obj* target,
                                                                            void (Cls::*method)(Ps...))
      : Handler() {
    if (!target || !method) return;
    Cls* self = target;
    Bind(self, method, [self, method](const Ts&... args) { (self->*method)(args...); });
  }

  template <class Obj, class Cls, class... Ps>
  requires std::is_base_of_v<Cls, Obj> &&(sizeof...(Ps) == sizeof...(Ts)) &&
      std::is_invocable_v<void (Cls::*)(Ps...) const, const Obj*, const Ts&...> Handler(
          const Obj* target, void (Cls::*method)(Ps...) const)
      : Handler() {
    if (!target || !method) return;
    const Cls* self = target;
    Bind(self, method, [self, method](const Ts&... args) { (self->*method)(args...); });
  }

  template <class... Ps>
  requires(sizeof...(Ps) == sizeof...(Ts)) && std::is_invocable_v<void (*)(Ps...), const Ts&...> Handler(
                                                  void (*fn)(Ps...))
      : Handler() {
    if (!fn) return;
    Bind(static_cast<const void*>(nullptr), fn, [fn](const Ts&... args) { fn(args...); });
  }

  template <class Obj, class F>
  requires std::is_invocable_v<const F&, const Ts&...> Handler(const Obj* target, std::string name, F fn)
      : Handler() {
    if constexpr (event_detail::kNullable<F>) {
      if (!fn) return;
    }
    identity_.target = target;
    identity_.name = std::move(name);
    liveTarget_ = event_detail::EngineIdOf(target);
    call_ = std::make_shared<const Function>(std::move(fn));
  }

 private:
  template <class Cls, class Fn, class Call>
  void Bind(const Cls* self, Fn fn, Call call) {
    identity_.target = self;
    identity_.functionType = &typeid(Fn);
    identity_.function = event_detail::BytesOf(fn);
    liveTarget_ = event_detail::EngineIdOf(self);
    call_ = std::make_shared<const Function>(std::move(call));
  }
};

template <class Obj, class Cls, class... Ps>
Handler(Obj*, void (Cls::*)(Ps...)) -> Handler<std::decay_t<Ps>...>;
template <class Obj, class Cls, class... Ps>
Handler(const Obj*, void (Cls::*)(Ps...) const) -> Handler<std::decay_t<Ps>...>;
template <class... Ps>
Handler(void (*)(Ps...)) -> Handler<std::decay_t<Ps>...>;

// A bus: keys to ordered lists of handlers. The typed operations are
// templates over a few virtual primitives.
class IEvent {
 public:
  virtual ~IEvent() = default;

  template <class... Ts>
  void AddListener(const EventKey& key, const Handler<Ts...>& handler) {
    _IsListenerCanAdd(key, handler);
  }
  template <class... Ts>
  void RemvoeListener(const EventKey& key, const Handler<Ts...>& handler) {
    _IsListenerCanRemove(key, handler);
  }
  // Calls the key's handlers in order with the arguments; each must take
  // exactly these argument types (EventTypeMismatchError otherwise).
  template <class... Ts>
  requires(sizeof...(Ts) <= 4) void Dispatch(const EventKey& key, const Ts&... args) {
    const auto bound = std::forward_as_tuple(args...);
    Walk(key, typeid(event_detail::Signature<event_detail::Arg<Ts>...>), [&bound](const Delegate& handler) {
      std::apply(*handler.template As<event_detail::Arg<Ts>...>(), bound);
    });
  }

  virtual void _IsListenerCanAdd(const EventKey& key, const Delegate& handler) = 0;
  virtual void _IsListenerCanRemove(const EventKey& key, const Delegate& handler) = 0;

 protected:
  using Call = std::function<void(const Delegate&)>;
  // Runs `call` for each handler of the key, checking each against `form`.
  virtual void Walk(const EventKey& key, std::type_index form, const Call& call) = 0;
};

class Event final : public IEvent {
 public:
  // The array form: one array of any values.
  using EventHandler = Handler<EventArgs>;

  // A key's handlers in registration order. The version moves on with every
  // change, which is how a dispatch notices a list changed under it.
  struct HandlerList {
    std::vector<Delegate> handlers;
    std::uint64_t version = 0;
  };
  using Buffer = std::map<EventKey, std::shared_ptr<HandlerList>>;

  using IEvent::AddListener;
  using IEvent::Dispatch;
  using IEvent::RemvoeListener;

  // Untyped removal, the form the owner records use: logs the key at critical level first.
  void RemvoeListener(const EventKey& key, const Delegate& handler);
  // Calls every handler of the key, each as an EventHandler, with the one array.
  void Dispatch(const EventKey& key, const EventArgs& args);

  // The key's live list; an empty one (and a warning) for an unknown key.
  std::shared_ptr<const HandlerList> _Dispatch(const EventKey& key) const;
  void _IsListenerCanAdd(const EventKey& key, const Delegate& handler) override;
  void _IsListenerCanRemove(const EventKey& key, const Delegate& handler) override;

  const Buffer& EventBuffer() const { return buffer_; }

 protected:
  void Walk(const EventKey& key, std::type_index form, const Call& call) override;

 private:
  Buffer buffer_;
};

// Whoever registered handlers through EventControl. Engine objects are told
// apart by their handle id, so an object that reuses a freed object's memory
// never inherits its records; other owners by address.
class EventOwner {
 public:
  EventOwner(std::nullptr_t) {}
  template <class T>
  EventOwner(const T* owner) : address_(owner), id_(event_detail::EngineIdOf(owner)) {}

  bool operator==(const EventOwner& other) const;
  bool operator<(const EventOwner& other) const;

 private:
  const void* address_ = nullptr;
  engine::ObjectId id_;
};

// The one shared bus, and per owner the list of what it registered so that a
// listener can drop all its handlers in one call. The sender argument of the
// Dispatch forms is not used.
class EventControl {
 public:
  struct EventInfo {
    EventKey key;
    Delegate handler;
  };
  using InfoDict = std::map<EventOwner, std::vector<EventInfo>>;

  static Event& Instance();
  static const InfoDict& EventInfoDict() { return Dict(); }

  template <class... Ts>
  static void AddListener(EventOwner obj, const EventKey& key, const Handler<Ts...>& handler) {
    Instance().AddListener(key, handler);
    AddDict(obj, key, handler);
  }
  static void AddDict(EventOwner obj, const EventKey& key, const Delegate& handler);

  // Removes the handler from the bus; the owner's record stays.
  template <class... Ts>
  static void RemvoeListener(EventOwner /*obj*/, const EventKey& key, const Handler<Ts...>& handler) {
    Instance().RemvoeListener(key, handler);
  }
  // Removes every handler the owner registered. The records stay, so a second
  // call walks them again.
  static void RemvoeListener(EventOwner obj);

  template <class... Ts>
  requires(sizeof...(Ts) <= 4) static void Dispatch(const void* /*obj*/, const EventKey& key,
                                                    const Ts&... args) {
    Instance().Dispatch(key, args...);
  }
  static void Dispatch(const void* /*obj*/, const EventKey& key, const EventArgs& args) {
    Instance().Dispatch(key, args);
  }

 private:
  static InfoDict& Dict();
};

// Keys of the framework's own events.
struct KEvent {
  // Published by the panel system with a new panel's scene object.
  static constexpr std::string_view AddLuaComponent = "AddLuaComponent";
};

}  // namespace vorn
