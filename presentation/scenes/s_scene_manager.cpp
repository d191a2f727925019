#include "presentation/scenes/s_scene_manager.h"

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "framework/core/log.h"
#include "framework/core/singleton.h"

namespace sinkhole {
namespace {

struct PendingLoad {
  std::string sceneName;
  // The load is done once the old scene is gone: a marker object placed in
  // it (not persistent) is freed by the load.
  engine::Ref<engine::SceneObject> marker;
  std::function<void()> onFinish;

  float progress() const { return marker.isNull() ? 1.0f : 0.0f; }
  // A member routine holding its own owner: clang 14 mis-assembles free
  // coroutine functions of this shape under the sanitizers.
  engine::Routine Wait(std::shared_ptr<const PendingLoad> keep) const;
};

engine::Routine PendingLoad::Wait(std::shared_ptr<const PendingLoad> keep) const {
  while (true) {
    co_await engine::EndOfFrame{};
    if (progress() >= 1) break;
    co_await engine::NextFrame{};
  }
  vorn::Log::Critical("Load Scene Async Finish: ", sceneName);
  if (onFinish) onFinish();
  keep.reset();
}

}  // namespace

void SSceneManager::LoadSceneAsync(const std::string& sceneName, std::function<void()> onFinish) {
  engine::World& world = engine::World::Current();
  auto load = std::make_shared<PendingLoad>();
  load->sceneName = sceneName;
  load->marker = engine::SceneObject::Create("[SceneLoadMarker]");
  load->onFinish = std::move(onFinish);
  world.LoadScene(sceneName);
  const PendingLoad& waiting = *load;
  vorn::CommonSingleton::Instance()->StartRoutine(waiting.Wait(std::move(load)));
}

}  // namespace sinkhole
