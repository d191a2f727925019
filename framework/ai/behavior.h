#pragma once

#include <string>

namespace vorn {

// What a node reports after a tick. The spellings are the library's own and
// appear in log lines, so they stay as they are.
enum class Status { INVALID = 0, SUSCCESS = 1, RUNNING = 2, FAILURE = 3, ABORTED = 4 };

// The enumerator's name ("SUSCCESS"); a value outside the enumeration gives its number.
std::string ToText(Status status);

class IBehavior {
 public:
  virtual ~IBehavior() = default;
  virtual void OnInitialize() = 0;
  virtual Status Update() = 0;
  virtual void OnTerminate(Status status) = 0;
  virtual void Release() = 0;
};

// Whatever owns a tree. Leaves keep it to reach their owner and cast it to
// the owner's type they know.
class IController {
 public:
  virtual ~IController() = default;
};

// A node that is ticked once per frame. Tick runs OnInitialize when the node
// starts afresh, Update every time, and OnTerminate once when it finishes.
class Behavior : public IBehavior {
 public:
  Behavior() = default;
  Behavior(const Behavior&) = delete;
  Behavior& operator=(const Behavior&) = delete;

  Status NowStatus() const { return _nowStatus; }
  // Not owned: the controller owns the tree, so it outlives every node.
  IController* Controller() const { return _controller; }
  void SetController(IController* controller) { _controller = controller; }

  bool IsTerminated() const { return _nowStatus == Status::SUSCCESS || _nowStatus == Status::FAILURE; }
  bool IsRunning() const { return _nowStatus == Status::RUNNING; }

  void OnInitialize() override {}
  Status Update() override { return Status::INVALID; }
  void OnTerminate(Status status) override { _nowStatus = status; }
  void Release() override {}

  Status Tick();
  void Reset() { _nowStatus = Status::INVALID; }
  void Abort();

 private:
  Status _nowStatus = Status::INVALID;
  IController* _controller = nullptr;
};

// Bases of the concrete leaves: an action does something, a condition tests something.
class Action : public Behavior {};
class Condition : public Behavior {};

}  // namespace vorn
