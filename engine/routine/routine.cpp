/*
 * Runs coroutines in slices. Start runs a routine at once up to its first real wait; each co_await
 * goes through an await_transform that stores the condition in the promise, and later passes test
 * it with Ready and call Resume. Stopping or finishing only marks an entry, and Compact destroys
 * the marked frames after the pass loop. The await_transform overloads read the runner's clock, so
 * SetClock or a pass must have set it for waits to count from the current frame.
 */
#include "engine/routine/routine.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

RoutineRunner* RoutineRunner::Current() {
  World* w = World::CurrentOrNull();
  return w ? &w->routines() : nullptr;
}

bool RoutineHandle::done() const {
  const RoutineRunner* r = RoutineRunner::Current();
  return !r || r->Done(id_);
}

void RoutineHandle::Stop() const {
  if (RoutineRunner* r = RoutineRunner::Current()) r->Stop(id_);
}

using Suspend = Routine::promise_type::Suspend;

Suspend Routine::promise_type::await_transform(NextFrame) {
  wait = {};
  wait.kind = Wait::Frame;
  wait.frame = runner->frame();
  return {false};
}

Suspend Routine::promise_type::await_transform(EndOfFrame) {
  wait = {};
  wait.kind = Wait::End;
  wait.frame = runner->frame();
  return {false};
}

Suspend Routine::promise_type::await_transform(Seconds s) {
  wait = {};
  wait.kind = Wait::Time;
  wait.frame = runner->frame();
  // An absolute due time: at time 2.0, Seconds{0.5} is due at 2.5. Ready also asks for a later
  // frame, so zero seconds still waits one frame.
  wait.until = runner->time() + s.t;
  return {false};
}

Suspend Routine::promise_type::await_transform(WaitUntil w) {
  // An empty predicate counts as true, so a stored predicate can be called in Ready without a
  // check.
  if (!w.pred || w.pred()) return {true};
  wait = {};
  wait.kind = Wait::Until;
  wait.pred = std::move(w.pred);
  return {false};
}

Suspend Routine::promise_type::await_transform(RoutineHandle h) {
  if (runner->Done(h.id())) return {true};
  wait = {};
  wait.kind = Wait::Child;
  wait.child = h.id();
  return {false};
}

Suspend Routine::promise_type::await_transform(Routine&& child) {
  // The child shares the parent's owner, so StopOwner ends both. If it finishes within Start, the
  // parent goes on without suspending.
  const RoutineHandle h = runner->Start(owner, std::move(child));
  return await_transform(h);
}

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineHandle RoutineRunner::Start(ObjectId owner, Routine routine) {
  // Takes the frame out of the Routine, whose destructor would otherwise destroy it on return.
  Routine::Handle h = routine.release();
  if (!h) return {};
  const uint64_t id = nextId_++;
  h.promise().runner = this;
  h.promise().id = id;
  h.promise().owner = owner;
  entries_.push_back({id, owner, h});
  Resume(entries_.size() - 1);
  return RoutineHandle(id);
}

void RoutineRunner::Resume(size_t index) {
  // Handle and id are copied because the routine may call Start, which can move the entries.
  Routine::Handle h = entries_[index].handle;
  const uint64_t id = entries_[index].id;
  h.promise().wait = {};
  h.resume();
  // The vector may have grown while the routine ran.
  Entry* e = FindEntry(id);
  if (!e || !h.done()) return;
  // Rethrown only to read its message; the routine then ends like one that returned.
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      WriteLog(LogSeverity::Error, std::string("routine failed: ") + ex.what());
    } catch (...) {
      WriteLog(LogSeverity::Error, "routine failed with an unknown error");
    }
  }
  e->finished = true;
}

RoutineRunner::Entry* RoutineRunner::FindEntry(uint64_t id) {
  for (auto& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const RoutineRunner::Entry* RoutineRunner::FindEntry(uint64_t id) const {
  for (const auto& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

bool RoutineRunner::Done(uint64_t id) const {
  const Entry* e = FindEntry(id);
  // Ids are not reused, so one without an entry has been compacted away. Id 0 of a default handle
  // also reads as done, as ids start at 1.
  return !e || e->finished;
}

void RoutineRunner::Stop(uint64_t id) {
  // Only marks, since a routine may stop itself while its frame is running; it then continues to
  // its next suspension.
  if (Entry* e = FindEntry(id)) e->finished = true;
}

void RoutineRunner::StopOwner(ObjectId owner) {
  for (auto& e : entries_) {
    if (e.owner == owner) e.finished = true;
  }
}

bool RoutineRunner::Ready(const Entry& e, bool endPhase, int64_t frame, double time) const {
  const Routine::Wait& w = e.handle.promise().wait;
  switch (w.kind) {
    case Routine::Wait::Frame:
      return !endPhase && frame > w.frame;
    case Routine::Wait::Time:
      return !endPhase && frame > w.frame && time >= w.until;
    case Routine::Wait::End:
      // Accepts the same frame: EndOfFrame awaited in the routine phase of frame 7 resumes at the
      // end of frame 7, while NextFrame waits for frame 8.
      return endPhase && frame >= w.frame;
    case Routine::Wait::Until:
      return !endPhase && w.pred();
    case Routine::Wait::Child:
      return Done(w.child);
    case Routine::Wait::None:
      return false;
  }
  return false;
}

void RoutineRunner::RunPass(bool endPhase, int64_t frame, double time) {
  frame_ = frame;
  time_ = time;
  // Routines started during the pass lie beyond this count; they have already run their first
  // slice.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.finished) continue;
    // Checked before Ready, so a predicate is not called once its owner is gone.
    const Object* owner = HandleTable::Resolve(e.owner);
    if (!owner || owner->destroying()) {
      e.finished = true;
      continue;
    }
    if (Ready(e, endPhase, frame, time)) Resume(i);
  }
  Compact();
}

void RoutineRunner::RunFrame(int64_t frame, double time) { RunPass(false, frame, time); }

void RoutineRunner::RunEndOfFrame(int64_t frame) { RunPass(true, frame, time_); }

void RoutineRunner::Compact() {
  // Finished frames are destroyed here, never while they run.
  for (auto& e : entries_) {
    if (e.finished && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

size_t RoutineRunner::activeCount() const {
  size_t n = 0;
  for (const auto& e : entries_) {
    if (!e.finished) ++n;
  }
  return n;
}

void RoutineRunner::SetClock(int64_t frame, double time) {
  frame_ = frame;
  time_ = time;
}

}  // namespace engine
