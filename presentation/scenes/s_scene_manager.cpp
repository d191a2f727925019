#include "presentation/scenes/s_scene_manager.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "framework/core/log.h"
#include "framework/core/singleton.h"

namespace sinkhole {
namespace {

// The load is done once the old scene is gone: a marker object placed in it
// (not persistent) is freed by the load.
engine::Routine WaitForLoad(std::string sceneName, engine::Ref<engine::SceneObject> marker,
                            std::function<void()> onFinish) {
  while (true) {
    co_await engine::EndOfFrame{};
    const float progress = marker.isNull() ? 1.0f : 0.0f;
    if (progress >= 1) break;
    co_await engine::NextFrame{};
  }
  vorn::Log::Critical("Load Scene Async Finish: ", sceneName);
  if (onFinish) onFinish();
}

}  // namespace

void SSceneManager::LoadSceneAsync(const std::string& sceneName, std::function<void()> onFinish) {
  engine::World& world = engine::World::Current();
  engine::Ref<engine::SceneObject> marker = engine::SceneObject::Create("[SceneLoadMarker]");
  world.LoadScene(sceneName);
  vorn::CommonSingleton::Instance()->StartRoutine(WaitForLoad(sceneName, marker, std::move(onFinish)));
}

}  // namespace sinkhole
