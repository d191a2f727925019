/*
 * Each frame a ray runs from the camera towards its parent, and the mesh renderers under each
 * object it hits are faded or marked for cutting. Renderers hit in the previous frame but not in
 * this one are restored. Objects touching the camera's trigger box go through the same SetAlpha.
 * All these paths share _faded, which holds the look each renderer had before its first change, so
 * a restore does not depend on which path did the fading.
 */
#include "presentation/effects/s_camera_transparent.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/render_components.h"

namespace sinkhole {
namespace {
constexpr const char* kTransparentShader = "Legacy Shaders/Transparent/Diffuse";
constexpr const char* kOpaqueShader = "Mobile/Diffuse";

// Callers rule out null first: a ref whose renderer is gone also yields null and would match.
bool Holds(const std::vector<engine::Ref<engine::MeshRenderer>>& list, const engine::MeshRenderer* r) {
  return std::any_of(list.begin(), list.end(), [r](const auto& ref) { return ref.get() == r; });
}
}  // namespace

void SCameraTransparent::OnCreate() {
  if (TranShader.empty()) TranShader = kTransparentShader;
  if (OrginShader.empty()) OrginShader = kOpaqueShader;
}

void SCameraTransparent::OnStart() {
  _transform = &transform();
  _player = object().parent();
  auto* box = object().GetComponent<engine::BoxCollider>();
  if (!box) box = object().AddComponent<engine::BoxCollider>();
  box->SetTrigger(true);
}

void SCameraTransparent::Update() {
  engine::SceneObject* player = _player.get();
  if (!player || !_transform) return;
  const engine::Vec3 from = _transform->position();
  const engine::Vec3 target = player->transform().position() + RayOffset;
  engine::RenderSettings& settings = engine::RenderSettings::Current();
  settings.seeThroughAt = target;
  settings.seeThroughRadius = CutWindow ? WindowRadius : 0;
  const engine::Vec3 way = target - from;
  const float distance = glm::length(way);
  // With the camera on the target there is no direction to divide out. The ray is skipped,
  // _currentRends stays empty, and the loop below restores last frame's renderers.
  if (distance > 1e-5f) {
    engine::Ray ray;
    ray.origin = from;
    // Unit length lets the ray's reach be given in world units: at distance 20 and DistancePercent
    // 95 it stops after 19, short of the target.
    ray.direction = way / distance;
    // Solid scenery only: trigger volumes (the holes' own among them) are
    // not in the way of the view.
    for (const engine::RaycastHit& hit :
         object().world().physics().RaycastAll(ray, DistancePercent / 100.0f * distance, engine::kAllLayers, false)) {
      engine::SceneObject& o = hit.collider->object();
      if (&o == &object() || o.IsChildOf(player) || &o == player) continue;
      SetAlpha(o, true);
      if (auto* r = o.GetComponent<engine::MeshRenderer>(); r && !Holds(_currentRends, r)) _currentRends.emplace_back(r);
    }
  }
  // Runs backwards so that an erase shifts only entries already visited.
  for (size_t i = _lastRends.size(); i-- > 0;) {
    engine::MeshRenderer* r = _lastRends[i].get();
    if (r && Holds(_currentRends, r)) continue;
    if (r) SetAlpha(r->object(), false);
    _lastRends.erase(_lastRends.begin() + static_cast<std::ptrdiff_t>(i));
  }
  _lastRends.clear();
  for (const auto& r : _currentRends) {
    if (!r.isNull() && !Holds(_lastRends, r.get())) _lastRends.push_back(r);
  }
  _currentRends.clear();
}

// Works from _faded rather than _lastRends, so what the trigger box faded is restored too.
void SCameraTransparent::OnDisable() {
  for (const Faded& f : _faded) {
    if (engine::MeshRenderer* r = f.renderer.get()) {
      r->material.seeThrough = false;
      r->material.color = f.color;
      r->material.shader = f.shader.empty() ? OrginShader : f.shader;
    }
  }
  _faded.clear();
  _currentRends.clear();
  _lastRends.clear();
  // The radius lives in the shared render settings, so the window would otherwise stay open after
  // this component stops.
  engine::RenderSettings::Current().seeThroughRadius = 0;
}

void SCameraTransparent::OnTriggerStay(engine::Collider& other) { SetAlpha(other.object(), true); }
void SCameraTransparent::OnTriggerExit(engine::Collider& other) { SetAlpha(other.object(), false); }

void SCameraTransparent::SetAlpha(engine::SceneObject& t, bool alpha) {
  // Renderers destroyed while faded leave nothing to restore.
  std::erase_if(_faded, [](const Faded& f) { return f.renderer.isNull(); });
  for (engine::MeshRenderer* r : t.GetComponentsInChildren<engine::MeshRenderer>()) {
    auto faded = std::find_if(_faded.begin(), _faded.end(), [r](const Faded& f) { return f.renderer.get() == r; });
    if (alpha) {
      // Recorded only on the first fade. The call repeats while the object is in the way, and a
      // second record would store the faded look as the original.
      if (faded == _faded.end()) _faded.push_back({engine::Ref<engine::MeshRenderer>(r), r->material.color, r->material.shader});
      if (CutWindow) {
        r->material.seeThrough = true;
        continue;
      }
      r->material.color = color;
      r->material.shader = TranShader;
    } else if (faded != _faded.end()) {
      r->material.seeThrough = false;
      r->material.color = faded->color;
      r->material.shader = faded->shader.empty() ? OrginShader : faded->shader;
      _faded.erase(faded);
    }
  }
}

}  // namespace sinkhole
