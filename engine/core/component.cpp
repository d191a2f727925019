/*
 * Connects a component to its scene object and, through that object's world, to the scheduler and
 * the routine runner. Delayed calls and routines are filed under the component's id, which is how
 * they can be cancelled together. All of these calls go through object_, so they need a component
 * that is already attached.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "engine/time/scheduler.h"

namespace engine {

Component::~Component() {
  // The world unlists a component when it goes quiet, before it is freed.
  assert(liveIndex_ < 0);
}

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  object_->world().RefreshLive(*this);
}

std::string Component::typeName() const { return ShortTypeName(typeid(*this)); }

// Demangles the name and drops its namespaces; if demangling fails, the mangled name is used. The
// demangler returns malloc'ed memory, hence std::free as the deleter.
std::string ShortTypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && demangled ? demangled.get() : mangled;
  // Template arguments may carry '::' too; cut before them.
  const size_t angle = full.find('<');
  // For "engine::Foo<engine::Bar>" the angle is at 11, the search backwards from there finds "::"
  // at 6, and the result is "Foo<engine::Bar>".
  const size_t cut = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return cut == std::string::npos ? full : full.substr(cut + 2);
}

CallHandle Component::Invoke(float delay, std::function<void()> fn) {
  World& w = object_->world();
  // The negative interval sets a single call apart from a repeating one, which is why
  // InvokeRepeating raises negative intervals to 0.
  return {w.scheduler().Add(id(), w.time().time + delay, -1.0f, std::move(fn))};
}

CallHandle Component::InvokeRepeating(float delay, float interval, std::function<void()> fn) {
  World& w = object_->world();
  return {w.scheduler().Add(id(), w.time().time + delay, interval < 0 ? 0 : interval, std::move(fn))};
}

void Component::CancelInvoke(CallHandle handle) { object_->world().scheduler().Cancel(handle.id); }

void Component::CancelInvokes() { object_->world().scheduler().CancelOwner(id()); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return object_->world().routines().Start(id(), std::move(routine));
}

void Component::StopRoutines() { object_->world().routines().StopOwner(id()); }

}  // namespace engine
