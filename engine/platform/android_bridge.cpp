/*
 * Keeps one process-wide bridge in a function-local static and routes the Android calls through
 * it. An AndroidClass holds its own reference from the moment it is bound, so it stays with that
 * bridge after a later Install, while CallAndroid and AndroidActivity look up the installed one at
 * each call.
 */
#include "engine/platform/android_bridge.h"

namespace engine {
namespace {
std::shared_ptr<AndroidBridge>& InstalledBridge() {
  static std::shared_ptr<AndroidBridge> bridge;
  return bridge;
}
}  // namespace

std::shared_ptr<AndroidBridge> AndroidBridge::Current() { return InstalledBridge(); }

void AndroidBridge::Install(std::shared_ptr<AndroidBridge> bridge) { InstalledBridge() = std::move(bridge); }

std::optional<AndroidClass> AndroidClass::Bind(std::string className) {
  std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
  // An empty result stays empty when a bridge is installed later; Bind has to be called again.
  if (!bridge || !bridge->HasClass(className)) return std::nullopt;
  return AndroidClass(std::move(className), std::move(bridge));
}

AndroidValue AndroidClass::CallStatic(std::string_view method, const AndroidArgs& args) const {
  return bridge_->CallStatic(name_, method, args);
}

AndroidValue AndroidClass::GetStatic(std::string_view field) const {
  return bridge_->GetStatic(name_, field);
}

AndroidValue AndroidClass::New(const AndroidArgs& args) const { return bridge_->New(name_, args); }

AndroidValue AndroidActivity() {
  std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
  return bridge ? bridge->CurrentActivity() : AndroidValue{};
}

AndroidValue CallAndroid(const AndroidObject& target, std::string_view method, const AndroidArgs& args) {
  // This copy keeps the bridge alive until the call returns, even if Install replaces it
  // meanwhile.
  std::shared_ptr<AndroidBridge> bridge = AndroidBridge::Current();
  if (!bridge) return {};
  return bridge->Call(target, method, args);
}

}  // namespace engine
