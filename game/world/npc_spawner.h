#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/component.h"

namespace sinkhole {

class BaseRole;
class NPC;

// The walkers that are out walking, from every spawner.
class NPCPool {
 public:
  static inline std::vector<engine::Ref<BaseRole>> _npcBuffer;

  static void AddNpc(BaseRole* role);
  static void RemoveNpc(BaseRole* role);
  static bool Contains(const BaseRole* role);
};

// Creates walkers from "Prefabs/Roles/Role_0" at its own origin, one every
// `JiangeTime` seconds up to `MaxCount`, then brings back one walker that
// has been switched off per interval. It never destroys a walker.
class NpcSpawner final : public engine::Component {
 public:
  int MaxCount = 1;
  float JiangeTime = 3;
  std::vector<engine::Ref<NPC>> NpcList;
  std::shared_ptr<const engine::Template> NpcTemplate;

  static constexpr const char* kTemplatePath = "Prefabs/Roles/Role_0";

  void OnCreate() override;
  void Spawner();
};

}  // namespace sinkhole
