#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class RoutineRunner;

// Awaitables of a routine.
struct NextFrame {};            // resume in the next frame's routine phase
struct EndOfFrame {};           // resume after this frame has been drawn
struct Seconds {                // resume after t seconds of scaled game time
  float t = 0;
};
struct WaitUntil {              // resume in the first routine phase where pred() holds
  std::function<bool()> pred;
};

// Identifies a started routine; reads as done once it has finished or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  bool done() const;
  bool IsDone() const { return done(); }
  void Stop() const;
  uint64_t id() const { return id_; }

 private:
  uint64_t id_ = 0;
};

// The return type of a routine: a C++20 coroutine that the world resumes.
//   Routine Blink(Image* img) { while (true) { ...; co_await Seconds{0.5f}; } }
//   component->StartRoutine(Blink(img));
class Routine {
 public:
  struct Wait {
    enum Kind { None, Frame, Time, End, Until, Child } kind = None;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> pred;
    uint64_t child = 0;
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    RoutineRunner* runner = nullptr;
    uint64_t id = 0;
    ObjectId owner;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Suspend {
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(NextFrame);
    Suspend await_transform(EndOfFrame);
    Suspend await_transform(Seconds s);
    Suspend await_transform(WaitUntil w);
    Suspend await_transform(RoutineHandle h);
    Suspend await_transform(Routine&& child);
    // Anything that reports completion, such as a web request.
    template <class T>
      requires requires(const T& t) { { t.IsDone() } -> std::convertible_to<bool>; }
    Suspend await_transform(T& request) {
      T* r = &request;
      return await_transform(WaitUntil{[r] { return r->IsDone(); }});
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Runs the routines of all components. Main thread only.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();

  RoutineHandle Start(ObjectId owner, Routine routine);
  void Stop(uint64_t id);
  void StopOwner(ObjectId owner);
  bool Done(uint64_t id) const;
  // The routine phase of a frame, and the end-of-frame phase.
  void RunFrame(int64_t frame, double time);
  void RunEndOfFrame(int64_t frame);
  size_t activeCount() const;

  // The world sets the clock at the start of every frame.
  void SetClock(int64_t frame, double time);
  int64_t frame() const { return frame_; }
  double time() const { return time_; }

  static RoutineRunner* Current();

 private:
  struct Entry {
    uint64_t id;
    ObjectId owner;
    Routine::Handle handle;
    bool finished = false;
  };
  void Resume(size_t index);
  bool Ready(const Entry& e, bool endPhase, int64_t frame, double time) const;
  void RunPass(bool endPhase, int64_t frame, double time);
  void Compact();
  Entry* FindEntry(uint64_t id);
  const Entry* FindEntry(uint64_t id) const;

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  // The frame whose routine phase ran last; -1 before the first frame, so
  // that a routine started before it resumes in frame 0.
  int64_t frame_ = -1;
  double time_ = 0;
};

}  // namespace engine
