/*
 * Binds the Java service once at creation, then forwards vibration requests to it, dropping those
 * that come within kLockTime of an accepted one.
 */
#include "services/sdk_manager.h"

#include "engine/core/scene_object.h"
#include "engine/platform/platform.h"
#include "framework/core/log.h"
#include "framework/core/timer.h"

namespace sinkhole {

void SDKManager::OnCreate() {
  SceneSingleton::OnCreate();
  // A second copy has destroyed itself.
  if (SceneSingleton::_instance.get() != this) return;
  if (!engine::Platform::OnAndroid()) return;
  _sdk = engine::AndroidClass::Bind(kClass);
  if (!_sdk) return;
  const engine::AndroidValue got = _sdk->CallStatic("GetInstance", {object().name()});
  // Any other result leaves _instance empty: Vibrate then still logs and takes the lock, but calls
  // nothing.
  if (const auto* o = std::get_if<engine::AndroidObject>(&got)) _instance = *o;
}

void SDKManager::Vibrate(int time) {
  if (!IsVibrate) return;
  vorn::Log::Critical("Vibrate:", time);
  if (!engine::Platform::OnAndroid() || _isVibrate) return;
  _isVibrate = true;
  // The timer may outlive this component, so it holds a Ref and checks it before clearing the
  // lock.
  engine::Ref<SDKManager> self(this);
  vorn::SceneExtend::Invoke(&object(), kLockTime, [self] {
    if (SDKManager* m = self.get()) m->_isVibrate = false;
  });
  if (_instance) engine::CallAndroid(*_instance, "SetVibrator", {std::vector<int64_t>{0, 10}, int32_t{-1}});
}

}  // namespace sinkhole
