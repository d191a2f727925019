/*
 * Runs the life cycle common to the nodes: the stored status decides whether Tick initialises, and
 * Update's answer decides whether it terminates.
 */
#include "framework/ai/behavior.h"

namespace vorn {

std::string ToText(Status status) {
  switch (status) {
    case Status::INVALID:
      return "INVALID";
    case Status::SUSCCESS:
      return "SUSCCESS";
    case Status::RUNNING:
      return "RUNNING";
    case Status::FAILURE:
      return "FAILURE";
    case Status::ABORTED:
      return "ABORTED";
  }
  return std::to_string(static_cast<int>(status));
}

Status Behavior::Tick() {
  // A node that finished, was reset or was aborted starts afresh.
  if (_nowStatus != Status::RUNNING) OnInitialize();
  _nowStatus = Update();
  // Update results of RUNNING, RUNNING, SUSCCESS over three ticks give one OnInitialize and one
  // OnTerminate.
  if (_nowStatus != Status::RUNNING) OnTerminate(_nowStatus);
  return _nowStatus;
}

void Behavior::Abort() {
  OnTerminate(Status::ABORTED);
  _nowStatus = Status::ABORTED;
}

}  // namespace vorn
