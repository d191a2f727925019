#include "engine/scene/render_components.h"

#include "engine/core/world.h"

namespace engine {

// The renderer takes what it draws from the world's live lists.
int MeshRenderer::liveListSlot() const { return World::LiveSlot<MeshRenderer>(); }
int Light::liveListSlot() const { return World::LiveSlot<Light>(); }

}  // namespace engine
