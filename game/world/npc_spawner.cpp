/*
 * Keeps a limited crowd walking and a shared list of the walkers now active. A repeating timer
 * calls Spawner, which creates walkers until MaxCount is reached and from then on revives those
 * that were switched off. Walkers leave the pool by themselves when disabled, so each revival has
 * to add them again.
 */
#include "game/world/npc_spawner.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/world/base_role.h"

namespace sinkhole {

void NPCPool::AddNpc(BaseRole* role) {
  if (role && !Contains(role)) _npcBuffer.emplace_back(role);
}

void NPCPool::RemoveNpc(BaseRole* role) {
  // Entries whose walker no longer exists are swept out along the way.
  std::erase_if(_npcBuffer, [role](const engine::Ref<BaseRole>& r) { return r.get() == role || !r; });
}

bool NPCPool::Contains(const BaseRole* role) {
  return std::any_of(_npcBuffer.begin(), _npcBuffer.end(), [role](const auto& r) { return r.get() == role; });
}

void NpcSpawner::OnCreate() {
  NpcTemplate = vorn::SResources::Load<engine::Template>(kTemplatePath);
  if (!NpcTemplate) vorn::Log::Error("NpcSpawner ", object().name(), ": no walker template ", kTemplatePath);
  InvokeRepeating(0, JiangeTime, [this] { Spawner(); });
}

void NpcSpawner::Spawner() {
  // A spawner of a level that is switched off does no work, and a walker
  // made there could not walk: the pool holds only walkers that walk.
  if (!NpcTemplate || !object().activeInHierarchy()) return;
  if (static_cast<int>(NpcList.size()) < MaxCount) {
    engine::SceneObject* body = vorn::SceneExtend::CreateLocalChildByTemplate(&object(), NpcTemplate);
    if (!body) return;
    NPC* walker = body->AddComponent<NPC>();
    NpcList.emplace_back(walker);
    NPCPool::AddNpc(walker);
    return;
  }
  for (const engine::Ref<NPC>& ref : NpcList) {
    NPC* walker = ref.get();
    if (ref.isNull() || walker->object().activeSelf()) continue;
    // Runs the walker's OnEnable, so it sets off from the spawner with a new heading. The return
    // below limits each tick to one walker.
    walker->object().SetActive(true);
    NPCPool::AddNpc(walker);
    return;
  }
}

}  // namespace sinkhole
