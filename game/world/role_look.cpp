/*
 * Recolours the listed parts once, when the component is created. Groups must therefore be filled
 * before OnCreate runs.
 */
#include "game/world/role_look.h"

#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "engine/scene/render_components.h"

namespace sinkhole {

void RoleLook::OnCreate() {
  for (const Group& g : Groups) {
    // A group without colours leaves its parts as the template has them, and keeps the draw below
    // from indexing an empty list.
    if (g.colors.empty()) continue;
    const engine::Color c =
        g.colors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(g.colors.size())))];
    for (const std::string& path : g.parts) {
      engine::SceneObject* part = object().FindChild(path);
      if (!part) continue;
      if (auto* r = part->GetComponent<engine::MeshRenderer>()) r->material.color = c;
    }
  }
}

}  // namespace sinkhole
