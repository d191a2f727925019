/*
 * Ties the pedestrian component types to the names templates use, each with a reader that copies
 * template fields into a new component. The role reader serves both walker types, and the look
 * reader unpacks a nested list of groups. State found or built at run time, such as the spawner's
 * list of walkers, is not read here.
 */
#include "game/world/role_components.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/component_registry.h"
#include "game/world/base_role.h"
#include "game/world/npc_spawner.h"
#include "game/world/role_action.h"
#include "game/world/role_look.h"

namespace sinkhole {

using engine::ComponentRegistry;
using engine::FieldReader;

namespace {

// Takes the base type so that BaseRole and NPC share one set of fields; a field added here is read
// for both.
void ReadRole(BaseRole& r, FieldReader& f) {
  f.Read("WalkSpeed", r.WalkSpeed);
  f.ReadComponent("Action", r.Action);
  f.ReadObject("TrModel", r.TrModel);
  f.ReadComponent("NavMeshAgent", r.NavMeshAgent);
}

// {"Groups": [{"parts": ["Model/Body"], "colors": ["#rrggbb", ...]}, ...]}
void ReadLook(RoleLook& look, FieldReader& f) {
  const nlohmann::json* groups = f.ReadJson("Groups");
  // A template without "Groups" is accepted: the list stays empty and RoleLook::OnCreate recolours
  // nothing.
  if (!groups) return;
  if (!groups->is_array()) f.Fail("Groups", "expected a list of {parts, colors}");
  for (const nlohmann::json& g : *groups) {
    if (!g.is_object() || !g.contains("parts") || !g.contains("colors"))
      f.Fail("Groups", "every group needs parts and colors");
    // Each group is read like a component of its own, so that its fields are checked the same way.
    std::vector<std::function<void()>> noReferences;
    // The group's own reader resolves object paths to null, because a group holds only strings and
    // colours and has no references to other objects.
    FieldReader inner(
        g, "RoleLook group", f.object(), [](const std::string&) -> engine::SceneObject* { return nullptr; },
        noReferences);
    RoleLook::Group group;
    inner.Read("parts", group.parts);
    inner.Read("colors", group.colors);
    // Runs after both reads, since it checks for fields that have not been read.
    inner.CheckAllRead();
    look.Groups.push_back(std::move(group));
  }
}

}  // namespace

void RegisterRoleComponents() {
  ComponentRegistry::Register<BaseRole>("BaseRole", ReadRole);
  ComponentRegistry::Register<NPC>("NPC", [](NPC& n, FieldReader& f) { ReadRole(n, f); });
  // Only the speed comes from data; RoleAction::OnCreate finds the animator itself.
  ComponentRegistry::Register<RoleAction>("RoleAction",
                                          [](RoleAction& a, FieldReader& f) { f.Read("Speed", a.Speed); });
  ComponentRegistry::Register<NpcSpawner>("NpcSpawner", [](NpcSpawner& s, FieldReader& f) {
    f.Read("MaxCount", s.MaxCount);
    f.Read("JiangeTime", s.JiangeTime);
  });
  ComponentRegistry::Register<RoleLook>("RoleLook", ReadLook);
}

}  // namespace sinkhole
