/*
 * Tells the component registry how to build the engine's own component types and which template
 * fields each accepts. Every loader starts from the values the new component already has, so a
 * field left out of the template keeps its default. Public members are read in place, while values
 * behind setters go through local copies.
 */
#include "engine/anim/mesh_animator.h"
#include "engine/assets/component_registry.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/scene/render_components.h"

namespace engine {

void RegisterEngineComponents() {
  ComponentRegistry::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& f) {
    // The setters below run whether or not the field was present, which is why the locals must
    // start from the component's current values.
    Vec3 size = c.size(), center = c.center();
    bool trigger = c.isTrigger();
    f.Read("size", size);
    f.Read("center", center);
    f.Read("isTrigger", trigger);
    c.SetSize(size);
    c.SetCenter(center);
    c.SetTrigger(trigger);
  });
  ComponentRegistry::Register<Rigidbody>("Rigidbody", [](Rigidbody& b, FieldReader& f) {
    float mass = b.mass(), drag = b.drag();
    bool kinematic = b.isKinematic(), gravity = b.useGravity(), freeze = b.freezeRotation();
    f.Read("mass", mass);
    f.Read("drag", drag);
    f.Read("isKinematic", kinematic);
    f.Read("useGravity", gravity);
    f.Read("freezeRotation", freeze);
    b.SetMass(mass);
    b.SetDrag(drag);
    b.SetKinematic(kinematic);
    b.SetUseGravity(gravity);
    b.SetFreezeRotation(freeze);
  });
  ComponentRegistry::Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
    f.Read("fieldOfView", c.fieldOfView);
    f.Read("nearClip", c.nearClip);
    f.Read("farClip", c.farClip);
    f.Read("orthographic", c.orthographic);
    f.Read("orthographicSize", c.orthographicSize);
    f.Read("depth", c.depth);
    // ReadChoice counts from 0 while the stored flag counts from 1, hence the shift both ways:
    // "Skybox" is choice 0 and flag 1, "Nothing" choice 3 and flag 4.
    int flags = static_cast<int>(c.clearFlags) - 1;
    f.ReadChoice("clearFlags", {"Skybox", "SolidColor", "Depth", "Nothing"}, flags);
    c.clearFlags = static_cast<ClearFlags>(flags + 1);
    f.Read("backgroundColor", c.backgroundColor);
    // The mask is read as a signed number, so -1 in a template sets all 32 bits.
    int mask = static_cast<int>(c.cullingMask);
    f.Read("cullingMask", mask);
    c.cullingMask = static_cast<uint32_t>(mask);
    f.Read("viewport", c.viewport);
  });
  ComponentRegistry::Register<Light>("Light", [](Light& l, FieldReader& f) {
    int type = static_cast<int>(l.type);
    // The index is cast straight to LightType, so these names must stay in the order of its
    // values.
    f.ReadChoice("lightType", {"Directional", "Point"}, type);
    l.type = static_cast<LightType>(type);
    f.Read("color", l.color);
    f.Read("intensity", l.intensity);
    f.Read("shadows", l.shadows);
    f.Read("shadowStrength", l.shadowStrength);
  });
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& r, FieldReader& f) {
    f.Read("mesh", r.mesh);
    f.Read("shader", r.material.shader);
    f.Read("color", r.material.color);
    f.Read("texture", r.material.texture);
    f.Read("renderQueue", r.material.renderQueue);
    f.Read("castShadows", r.castShadows);
    f.Read("receiveShadows", r.receiveShadows);
  });
  ComponentRegistry::Register<HoleOpening>("HoleOpening", [](HoleOpening& h, FieldReader& f) {
    f.Read("radius", h.radius);
    f.Read("rimWidth", h.rimWidth);
    f.Read("depth", h.depth);
    f.Read("rimColor", h.rimColor);
    f.Read("pitColor", h.pitColor);
  });
  // Without a loader no field is ever read, so anything besides "type" in its JSON is reported as
  // unknown.
  ComponentRegistry::Register<GroundSurface>("GroundSurface");
  RegisterNavComponents();
  RegisterAnimComponents();
}

}  // namespace engine
