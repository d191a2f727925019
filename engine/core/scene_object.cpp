/*
 * Keeps the scene tree: ownership of children and components, and the active and destroying flags
 * that flow down from parents. Changes to the tree first update flags across the affected subtree
 * and then have the world refresh each component, since hooks may run at that point. Destruction
 * is only queued here; until the world frees an object it stays in its parent's list, which is why
 * lookups and sibling counts skip objects marked as destroying. Transforms report jumps to the
 * interpolation so they are not eased.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string_view name) : world_(&world), name_(name) {
  ++world_->objectCount_;
  // A new object has no earlier place to be drawn at.
  world_->interpolation().NoteSnap(transform_);
}

SceneObject::~SceneObject() {
  // Children and components go first, while this object still exists.
  children_.clear();
  components_.clear();
  // The interpolation may still hold a pointer to this transform, so it must be dropped before the
  // memory goes.
  world_->interpolation().Forget(transform_);
  --world_->objectCount_;
}

SceneObject* SceneObject::Create(std::string_view name, SceneObject* parent) {
  World& world = parent ? parent->world() : World::Current();
  std::unique_ptr<SceneObject> object(new SceneObject(world, name));
  SceneObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    // The flags are copied directly: a new object has no components or children yet, so there is
    // nothing to refresh.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    if (parent->destroying()) raw->markDestroying();
    parent->children_.push_back(std::move(object));
  } else {
    world.AddRoot(std::move(object));
  }
  return raw;
}

void SceneObject::SetLayer(int layer) {
  // Clamping comes before the comparison, so asking for layer 40 on an object already at 31
  // triggers no hooks.
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  for (auto& c : components_) c->OnLayerChanged();
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes the subtree's effective active state. The caller passes the parent's state, with true
// standing for a root.
void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = activeSelf_ && parentActive;
  if (now == activeInHierarchy_) return;
  // Not drawn until now: wherever it was meanwhile is no place to come from.
  if (now) world_->interpolation().NoteSnap(transform_);
  // First every flag of the subtree, then the hooks, so that a hook sees
  // the whole subtree in its new state.
  std::vector<SceneObject*> changed;
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Parents are popped before their children, so the parent's flag read here is already the new
    // one.
    const bool p = o->parent_ && o != this ? o->parent_->activeInHierarchy_ : parentActive;
    const bool value = o->activeSelf_ && p;
    // An unchanged object shields everything below it: a child switched off by itself stays
    // inactive whatever happens above, so its subtree is not visited.
    if (value == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = value;
    changed.push_back(o);
    // Pushed in reverse so that the first child is popped first and hooks run in sibling order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  // Held as Refs because a hook may free components later in the list; those then read as null and
  // are skipped.
  std::vector<Ref<Component>> components;
  for (SceneObject* o : changed) {
    for (auto& c : o->components_) components.emplace_back(c.get());
  }
  for (auto& ref : components) {
    if (Component* c = ref.get()) world_->RefreshLive(*c);
  }
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_) {
    if (o == ancestor) return true;
  }
  return false;
}

// Takes ownership out of the current list but leaves parent_ as it was. The caller must put the
// object into a list again, or it is freed when the returned pointer goes.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  list.erase(it);
  return self;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  // Moving an object under itself or its own descendant would cut the subtree off from the roots
  // in a cycle.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  // World values are read while the old parent is still linked, since they depend on it.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();

  std::unique_ptr<SceneObject> self = DetachFromParent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    world_->roots_.push_back(std::move(self));
  }
  if (keepWorld) {
    Vec3 localPos = worldPos;
    Quat localRot = worldRot;
    Vec3 localScale = worldScale;
    if (parent) {
      const Transform& pt = parent->transform();
      // Under an unrotated parent at x = 10 with scale 2, a world x of 14 becomes local x = 2, and
      // a world scale of 1 becomes 0.5.
      localPos = Vec3(glm::inverse(pt.localToWorld()) * Vec4(worldPos, 1));
      localRot = glm::inverse(pt.rotation()) * worldRot;
      const Vec3 ps = pt.lossyScale();
      // An axis on which the parent's scale is zero has no inverse, so the local scale there
      // becomes 0 instead of a division by zero.
      localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                        ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    transform_.SetLocal(localPos, localRot, localScale);
  } else {
    transform_.dirty_ = false;
    transform_.MarkDirty();
  }
  // Its previous local values belong to the old parent's space.
  world_->interpolation().NoteSnap(transform_);
  // Runs once the tree links and the placement are final, because hooks may look at both.
  UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  InheritDestroying();
}

void SceneObject::InheritDestroying() {
  // An object moved out from under a destroyed parent comes back to life here, unless its own
  // destruction was requested; one moved under a destroyed parent is marked as going.
  const bool doomed = destroyRequested() || (parent_ && parent_->destroying());
  if (doomed == destroying()) return;
  std::vector<Ref<Component>> components;
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->destroying_ = o->destroyRequested() || (o->parent_ && o->parent_->destroying());
    for (auto& c : o->components_) {
      // A component whose own destruction was requested stays marked even when its object is
      // revived.
      c->destroying_ = c->destroyRequested() || o->destroying_;
      components.emplace_back(c.get());
    }
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  for (auto& ref : components) {
    if (Component* c = ref.get()) world_->RefreshLive(*c);
  }
}

int SceneObject::childCount() const {
  int n = 0;
  for (const auto& c : children_) n += c->destroying() ? 0 : 1;
  return n;
}

SceneObject* SceneObject::child(int index) const {
  if (index < 0) return nullptr;
  for (const auto& c : children_) {
    if (c->destroying()) continue;
    if (index-- == 0) return c.get();
  }
  return nullptr;
}

std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) {
    if (!c->destroying()) out.push_back(c.get());
  }
  return out;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  const size_t slash = name.find('/');
  const std::string_view head = name.substr(0, slash);
  for (const auto& c : children_) {
    if (c->destroying() || c->name_ != head) continue;
    if (slash == std::string_view::npos) return c.get();
    // For "a/b/c" the head is "a" and the rest "b/c". If this child lacks the rest of the path,
    // the loop goes on to the next sibling with the same name.
    if (SceneObject* found = c->FindChild(name.substr(slash + 1))) return found;
  }
  return nullptr;
}

int SceneObject::siblingIndex() const {
  int i = 0;
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (const auto& c : list) {
    if (c.get() == this) return i;
    if (!c->destroying()) ++i;
  }
  return -1;
}

// The index refers to live siblings with this object taken out. With A, a destroyed X and B as
// siblings, index 1 inserts right after A and before X. An index of 0 or less puts it first, one
// past the end puts it last.
void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  std::unique_ptr<SceneObject> self = DetachFromParent();
  // Count only live siblings, as siblingIndex does.
  auto it = list.begin();
  for (int live = 0; it != list.end() && live < index; ++it) {
    if (!(*it)->destroying()) ++live;
  }
  list.insert(it, std::move(self));
}

void SceneObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  std::unique_ptr<SceneObject> self = DetachFromParent();
  list.push_back(std::move(self));
}

void SceneObject::MarkPersistent() { root()->persistent_ = true; }

// The flag is read from the present root, so an object moved under another root follows that
// root's setting.
bool SceneObject::persistent() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->persistent_;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, uint8_t phases, bool runHooks) {
  Component* raw = component.get();
  // Owner and phases are set, and the component is listed, before any hook runs, so hooks can
  // already reach the object and find the component on it.
  raw->object_ = this;
  raw->phases_ = phases;
  components_.push_back(std::move(component));
  if (runHooks) world_->RunCreate(*raw);
  return raw;
}

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (!c->destroying() && c->typeName() == typeName) return c.get();
  }
  return nullptr;
}

// Sets only the inherited mark, not the request flag. InheritDestroying relies on that difference
// to revive children that are moved away.
void SceneObject::MarkDestroyingTree() {
  markDestroying();
  for (auto& c : components_) c->markDestroying();
  for (auto& ch : children_) ch->MarkDestroyingTree();
}

void SceneObject::Destroy() {
  // Asked again even under a destroyed parent: the child may be moved away.
  if (destroyRequested()) return;
  world_->QueueDestroy(*this);
}

void SceneObject::Destroy(Component* component) {
  if (!component || component->destroyRequested()) return;
  // The world is reached through the component's own object, so the component must have been
  // attached.
  component->object().world().QueueDestroy(*component);
}

}  // namespace engine
