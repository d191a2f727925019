/*
 * Logs every analytics event and forwards it to the phone only once Init has bound the class
 * handle both Event overloads share.
 */
#include "services/um_manager.h"

#include "engine/platform/platform.h"
#include "framework/core/log.h"

namespace sinkhole {

void UMManager::Init() {
  // Clears the old handle, so a failed rebind leaves events log-only.
  UM.reset();
  if (engine::Platform::OnAndroid()) UM = engine::AndroidClass::Bind(kClass);
}

void UMManager::Event(const std::string& key) {
  vorn::Log::Critical("UM Event key:", key);
  if (engine::Platform::OnAndroid() && UM) UM->CallStatic("Event", {key});
}

void UMManager::Event(const std::string& key, const std::string& str) {
  vorn::Log::Critical("UM Event key:", key, " -- str:", str);
  if (engine::Platform::OnAndroid() && UM) UM->CallStatic("Event", {key, str});
}

}  // namespace sinkhole
