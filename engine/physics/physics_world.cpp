/*
 * Mirrors scene objects into a Bullet world and brings the results back as transforms, trigger
 * events and collision events. Changes to objects and layers are only queued; a step, a raycast or
 * a call on a rigid body applies the queue before it uses Bullet. A step then sends moved
 * transforms to Bullet, simulates, writes awake dynamic bodies back to the scene and last calls
 * the components. Solid boxes of one object share one compound body, while each trigger box has
 * its own ghost object, whose broadphase candidates are tested again exactly. Event lists are kept
 * sorted by key, and comparing them with those of the step before yields enter, stay and exit.
 */
#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/obb.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// This constructor takes w first while Bullet's takes it last; swapping the two orders would still
// compile and give wrong rotations.
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The generation sits in the high half, so an object that reuses an index gets another key: index
// 7 of generation 2 gives 0x200000007.
uint64_t ObjectKey(ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

// Carries no scale, since a btTransform holds only a rotation and an origin; scale reaches Bullet
// through the shapes' local scaling.
btTransform PlacementOf(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Makes each axis positive and at least 0.0001, so mirrored or flattened objects still have a box
// with volume: (-2, 0, 1) becomes (2, 0.0001, 1).
Vec3 SafeScale(const Vec3& s) {
  auto fix = [](float v) { return std::max(std::fabs(v), 1e-4f); };
  return {fix(s.x), fix(s.y), fix(s.z)};
}

enum class ProxyKind { Body, Trigger };

// What a Bullet collision object stands for.
struct ProxyTag {
  // Says which type `proxy` points to; it must be checked before the cast.
  ProxyKind kind;
  void* proxy;
};

}  // namespace

// The Bullet side of one scene object: its solid boxes, its rigid body or both. Bullet keeps the
// address of `tag`, and `tag` that of the proxy, so a proxy must stay where it was allocated.
struct BodyProxy {
  Ref<SceneObject> object;
  ProxyTag tag{ProxyKind::Body, this};
  // Holds plain pointers to the shapes in `boxes`, and is itself pointed to by `object3d`, which
  // is declared later and so destroyed first.
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btBoxShape>> boxes;
  std::vector<Ref<BoxCollider>> colliders;  // by compound child index
  std::unique_ptr<btCollisionObject> object3d;  // btRigidBody when a rigid body is attached
  Ref<Rigidbody> rigidbody;
  bool dynamic = false;    // simulated (not kinematic, not static)
  bool kinematic = false;
  // Transform version last exchanged with Bullet, in either direction; while it matches,
  // SyncBodies leaves the body alone.
  uint64_t syncedVersion = ~0ull;
  Vec3 syncedScale{1, 1, 1};
  // Position in Impl::bodies, corrected by RemoveBody when it moves a proxy.
  size_t index = 0;
  uint64_t key = 0;  // of the scene object
  // The cast holds because RebuildBody sets `rigidbody` exactly when it creates a btRigidBody.
  // Null for static objects, and also once the Rigidbody component is gone.
  btRigidBody* body() const { return rigidbody ? static_cast<btRigidBody*>(object3d.get()) : nullptr; }
};

struct Inside {
  uint64_t key;
  Ref<Collider> other;
};

// The Bullet side of one trigger box. `objectId` is stored apart from the collider so that
// triggers can be matched to an object without going through the collider.
struct TriggerProxy {
  Ref<BoxCollider> collider;
  ObjectId objectId;
  ProxyTag tag{ProxyKind::Trigger, this};
  std::unique_ptr<btBoxShape> box;
  std::unique_ptr<btGhostObject> ghost;
  // This and the next two fields are what the ghost was last placed from; SyncTrigger does nothing
  // while all three still match.
  uint64_t syncedVersion = ~0ull;
  Vec3 syncedCenter{0, 0, 0};
  Vec3 syncedSize{0, 0, 0};
  std::vector<Inside> inside;  // sorted by key
};

namespace {
// Lets the layer matrix decide which broadphase pairs exist at all.
struct LayerFilter final : btOverlapFilterCallback {
  const std::array<uint32_t, 32>* collides = nullptr;
  // Replaces Bullet's own group and mask test for pairs. The user index of each collision object
  // is its layer, so it must be set before the object enters the world. Testing one direction is
  // enough because IgnoreLayerCollision writes both.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (a->isStaticObject() && b->isStaticObject()) return false;
    const int la = a->getUserIndex(), lb = b->getUserIndex();
    return ((*collides)[la] >> lb) & 1u;
  }
};

// Trigger volumes are tested exactly by us, so Bullet's narrowphase skips them.
struct Dispatcher final : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  // Ghosts carry the no-contact-response flag and stop here, but their broadphase pairs remain,
  // and those fill the overlap lists that Overlaps reads.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Bullet's pools hold 4096 contacts and pair algorithms up front (about 4 MB,
// every page written); a level needs a few hundred, and past the pools
// Bullet takes more from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}
}  // namespace

// `dynamics` keeps the addresses of the four members before it, so they must be declared first and
// outlive it.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{PoolSizes()};
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btGhostPairCallback ghostCallback;
  LayerFilter filter;
  // Bit b of entry a says whether layers a and b collide; the matrix is kept symmetric.
  std::array<uint32_t, 32> collides;

  // Owns the proxies in no lasting order, since removal fills the gap with the last one.
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::unordered_map<uint64_t, BodyProxy*> bodyByObject;
  std::vector<std::unique_ptr<TriggerProxy>> triggers;
  // Objects to rebuild at the next Flush. `dirtyKeys` keeps each object in the list once, however
  // many changes it reports.
  std::vector<Ref<SceneObject>> dirty;
  std::unordered_set<uint64_t> dirtyKeys;
  std::vector<Ref<SceneObject>> relayered;
  // Step length used to convert drag; Step refreshes it from the world's time.
  float fixedDt = 1.0f / 60.0f;

  // Objects whose components hear collisions, and the touching pairs of the
  // last step that involve one of them.
  std::unordered_map<uint64_t, int> listeners;
  // Holds references rather than proxies, so an exit can still be told after a body was rebuilt or
  // removed. `key` has the smaller object key first, while `a` and `b` keep Bullet's order.
  struct Contact {
    std::pair<uint64_t, uint64_t> key;
    Ref<SceneObject> a, b;
    Ref<Collider> colliderA, colliderB;
    Vec3 point;
  };
  std::vector<Contact> contacts;

  Impl() {
    collides.fill(0xFFFFFFFFu);
    // Sleeping bodies keep their bounds; only moving ones are refreshed.
    dynamics.setForceUpdateAllAabbs(false);
    filter.collides = &collides;
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Without this callback Bullet would not fill the ghosts' lists of overlapping objects.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
  }

  // The proxies are declared after `dynamics` and die before it, so each must leave the world
  // while its Bullet object still exists.
  ~Impl() {
    for (auto& t : triggers) dynamics.removeCollisionObject(t->ghost.get());
    for (auto& b : bodies) RemoveFromWorld(*b);
  }

  void RemoveFromWorld(BodyProxy& p) {
    if (btRigidBody* rb = p.body()) {
      dynamics.removeRigidBody(rb);
    } else {
      // Also reached by a btRigidBody whose component is already gone; Bullet recognises it and
      // removes it as a rigid body.
      dynamics.removeCollisionObject(p.object3d.get());
    }
  }

  BodyProxy* Find(const SceneObject& o) {
    auto it = bodyByObject.find(ObjectKey(o.id()));
    return it == bodyByObject.end() ? nullptr : it->second;
  }

  void MarkDirty(SceneObject& o) {
    if (dirtyKeys.insert(ObjectKey(o.id())).second) dirty.emplace_back(&o);
  }

  // Applies queued changes. Each queue is moved out first, so anything marked meanwhile waits for
  // the next call instead of altering the list being walked. Layers come second: a body just
  // rebuilt already has its layer, and ApplyLayer then finds nothing to do.
  void Flush(World& world) {
    if (!dirty.empty()) {
      auto list = std::move(dirty);
      dirty.clear();
      dirtyKeys.clear();
      for (auto& ref : list) {
        if (SceneObject* o = ref.get()) {
          RebuildBody(*o, world);
          RebuildTriggers(*o);
        } else {
          // A dead reference no longer tells which object it was, so all proxies are swept.
          DropDeadProxies();
        }
      }
    }
    if (!relayered.empty()) {
      auto list = std::move(relayered);
      relayered.clear();
      for (auto& ref : list) {
        if (SceneObject* o = ref.get()) ApplyLayer(*o);
      }
    }
  }

  void DropDeadProxies() {
    // Walks backwards because RemoveBody puts the last proxy into the gap, and that one has
    // already been looked at.
    for (size_t i = bodies.size(); i-- > 0;) {
      if (!bodies[i]->object) RemoveBody(*bodies[i]);
    }
    std::erase_if(triggers, [&](const auto& t) {
      if (t->collider) return false;
      // The ghost must leave the world before erase_if destroys its proxy.
      dynamics.removeCollisionObject(t->ghost.get());
      return true;
    });
  }

  // Destroys `p`, so the reference is invalid afterwards. Removing A from [A, B, C] leaves [C, B],
  // with C's index set to 0.
  void RemoveBody(BodyProxy& p) {
    RemoveFromWorld(p);
    // Uses the stored key because the scene object may no longer exist to ask.
    bodyByObject.erase(p.key);
    const size_t i = p.index;
    if (i != bodies.size() - 1) {
      std::swap(bodies[i], bodies.back());
      bodies[i]->index = i;
    }
    bodies.pop_back();
  }

  static bool Live(const Component* c) { return c && c->isActiveAndEnabled(); }

  // Replaces the object's body with a new one made from its current components, carrying over
  // velocities and sleep. The old body goes before the early returns, so an inactive object, or
  // one with neither solid box nor rigid body, ends up without any.
  void RebuildBody(SceneObject& o, World& world) {
    btVector3 oldLinear(0, 0, 0), oldAngular(0, 0, 0);
    int oldState = -1;
    if (BodyProxy* old = Find(o)) {
      if (btRigidBody* rb = old->body()) {
        oldLinear = rb->getLinearVelocity();
        oldAngular = rb->getAngularVelocity();
        oldState = rb->getActivationState();
      }
      RemoveBody(*old);
    }
    if (o.destroying() || !o.activeInHierarchy()) return;

    std::vector<BoxCollider*> boxes;
    for (BoxCollider* c : o.GetComponents<BoxCollider>()) {
      if (Live(c) && !c->isTrigger()) boxes.push_back(c);
    }
    Rigidbody* rb = o.GetComponent<Rigidbody>();
    if (!Live(rb)) rb = nullptr;
    if (boxes.empty() && !rb) return;

    auto p = std::make_unique<BodyProxy>();
    p->object = &o;
    // False turns off the compound's own bounds tree; the second argument reserves room for the
    // children.
    p->shape = std::make_unique<btCompoundShape>(false, static_cast<int>(boxes.size()));
    // Thinnest full side among the boxes, scaled below; the settings for fast movement derive from
    // it.
    float minExtent = 1e9f;
    for (BoxCollider* c : boxes) {
      const Vec3 half = glm::abs(c->size()) * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBt(glm::max(half, Vec3(1e-4f))));
      // A fifth of the smallest half extent, held between 0.001 and 0.04: a half extent of 0.5
      // gives 0.04, one of 0.1 gives 0.02. Bullet takes the margin from inside the box, so its
      // outer size stays the same.
      box->setMargin(std::min(0.04f, std::max(1e-3f, std::min({half.x, half.y, half.z}) * 0.2f)));
      btTransform local;
      local.setIdentity();
      // Left unscaled, because the compound's local scaling also scales the positions of its
      // children.
      local.setOrigin(ToBt(c->center()));
      p->shape->addChildShape(local, box.get());
      p->boxes.push_back(std::move(box));
      p->colliders.emplace_back(c);
      minExtent = std::min({minExtent, half.x * 2, half.y * 2, half.z * 2});
    }
    const Vec3 scale = SafeScale(o.transform().lossyScale());
    // Must follow the loop: scaling is applied to the children present at the time of the call.
    p->shape->setLocalScaling(ToBt(scale));
    // Keeps the raw scale, not the corrected one, since SyncBodies compares it with the raw scale
    // of the transform.
    p->syncedScale = o.transform().lossyScale();
    minExtent *= std::min({scale.x, scale.y, scale.z});

    const btTransform placement = PlacementOf(o.transform());
    if (rb) {
      p->rigidbody = rb;
      p->kinematic = rb->isKinematic();
      p->dynamic = !p->kinematic;
      // Zero mass is what Bullet expects of a body it does not simulate. The lower limit for
      // dynamic ones keeps the inverse mass finite and above zero, which later divisions by it
      // rely on.
      const float mass = p->dynamic ? std::max(rb->mass(), 1e-4f) : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (p->dynamic) {
        if (boxes.empty()) {
          // With no box there is no volume to derive inertia from, so the mass itself serves on
          // each axis.
          inertia = btVector3(mass, mass, mass);
        } else {
          p->shape->calculateLocalInertia(mass, inertia);
        }
      }
      // No motion state is given; SyncBodies and WriteBack move the transforms instead.
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p->shape.get(), inertia);
      info.m_startWorldTransform = placement;
      info.m_friction = 0.6f;
      info.m_restitution = 0.0f;
      info.m_linearDamping = DampingFor(rb->drag());
      info.m_angularDamping = DampingFor(0.05f);
      auto body = std::make_unique<btRigidBody>(info);
      if (p->kinematic) {
        // Left free to fall asleep once it stops: SyncBodies wakes it whenever
        // its object is moved. Kept awake for ever, every kinematic body would
        // cost a bounds update and a state save at every step, moving or not.
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      } else if (minExtent < 1e8f) {
        // Fast falling blocks must not pass through the walls of a pit.
        body->setCcdMotionThreshold(minExtent * 0.5f);
        // A thinnest side of 1 gives a threshold of 0.5 and a sphere of radius 0.3, which still
        // fits inside the box.
        body->setCcdSweptSphereRadius(minExtent * 0.3f);
      }
      // Must be set before the body is added, as adding it would otherwise give it the world's
      // gravity.
      if (!rb->useGravity()) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      if (rb->freezeRotation()) body->setAngularFactor(0);
      p->object3d = std::move(body);
    } else {
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(p->shape.get());
      co->setWorldTransform(placement);
      co->setFriction(0.6f);
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      // As Bullet does for static bodies: a static object never counts as
      // active, so pairs of it and a sleeping body cost nothing.
      co->setActivationState(ISLAND_SLEEPING);
      p->object3d = std::move(co);
    }
    // Layer and tag must be in place before the object is added below, because LayerFilter reads
    // the layer as soon as pairs form.
    p->object3d->setUserIndex(o.layer());
    p->object3d->setUserPointer(&p->tag);
    p->syncedVersion = o.transform().worldVersion();

    if (btRigidBody* body = p->body()) {
      dynamics.addRigidBody(body);
      if (!rb->useGravity()) body->setGravity(btVector3(0, 0, 0));
      if (p->dynamic) {
        body->setLinearVelocity(oldLinear);
        body->setAngularVelocity(oldAngular);
        // Puts a resting body back to sleep, so changing a component does not by itself wake it.
        if (oldState == ISLAND_SLEEPING) body->setActivationState(ISLAND_SLEEPING);
      }
    } else {
      // The groups given here do not decide the pairs; LayerFilter takes the place of that test.
      dynamics.addCollisionObject(p->object3d.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    (void)world;
    p->index = bodies.size();
    p->key = ObjectKey(o.id());
    bodyByObject[p->key] = p.get();
    bodies.push_back(std::move(p));
  }

  // Unity-style drag (v / (1 + drag dt) per step) as Bullet's per-second damping.
  float DampingFor(float drag) const {
    if (drag <= 0) return 0;
    // Bullet multiplies velocity by (1 - damping)^dt, so the per-step factor is raised to the
    // number of steps in a second. Drag 1 at 1/60 s gives 0.9836 per step and a damping of about
    // 0.63. The result is fixed when the body is built.
    const float perStep = 1.0f / (1.0f + drag * fixedDt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / fixedDt), 0.0f, 1.0f);
  }

  void RemoveTrigger(size_t i) {
    dynamics.removeCollisionObject(triggers[i]->ghost.get());
    triggers.erase(triggers.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // Unlike bodies, triggers that are still wanted are kept, not rebuilt: their `inside` list
  // survives, so a change elsewhere on the object causes no false exit and enter.
  void RebuildTriggers(SceneObject& o) {
    std::vector<BoxCollider*> wanted;
    if (!o.destroying() && o.activeInHierarchy()) {
      for (BoxCollider* c : o.GetComponents<BoxCollider>()) {
        if (Live(c) && c->isTrigger()) wanted.push_back(c);
      }
    }
    for (size_t i = triggers.size(); i-- > 0;) {
      BoxCollider* c = triggers[i]->collider.get();
      if (!c) {
        // Triggers of any object whose collider has died are dropped along the way; walking
        // backwards keeps the remaining indices valid.
        RemoveTrigger(i);
        continue;
      }
      if (triggers[i]->objectId != o.id()) continue;
      if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) RemoveTrigger(i);
    }
    for (BoxCollider* c : wanted) {
      auto it = std::find_if(triggers.begin(), triggers.end(), [&](const auto& t) { return t->collider == c; });
      if (it != triggers.end()) {
        (*it)->syncedVersion = ~0ull;  // size or centre may have changed
        continue;
      }
      auto t = std::make_unique<TriggerProxy>();
      t->collider = c;
      t->objectId = o.id();
      // A unit cube; SyncTrigger gives it its real size through local scaling, so a resize needs
      // no new shape.
      t->box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      t->ghost = std::make_unique<btGhostObject>();
      t->ghost->setCollisionShape(t->box.get());
      // Replaces the static flag that Bullet sets by default. LayerFilter refuses pairs of two
      // static objects, so with that flag a trigger would not notice static colliders.
      t->ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      t->ghost->setUserIndex(o.layer());
      t->ghost->setUserPointer(&t->tag);
      // Placed before it is added, so that it enters the broadphase with the right bounds.
      SyncTrigger(*t, true);
      dynamics.addCollisionObject(t->ghost.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
      triggers.push_back(std::move(t));
    }
  }

  void SyncTrigger(TriggerProxy& t, bool force) {
    BoxCollider* c = t.collider.get();
    if (!c) return;
    const Transform& tr = c->transform();
    const uint64_t v = tr.worldVersion();
    if (!force && v == t.syncedVersion && c->size() == t.syncedSize && c->center() == t.syncedCenter) return;
    t.syncedVersion = v;
    t.syncedSize = c->size();
    t.syncedCenter = c->center();
    // The inner call makes the world scale positive, the outer one keeps the product above zero:
    // size (2, 0, 1) at scale (1, 1, -3) gives (2, 0.0001, 3).
    t.box->setLocalScaling(ToBt(SafeScale(glm::abs(c->size()) * SafeScale(tr.lossyScale()))));
    t.ghost->setWorldTransform(btTransform(ToBt(tr.rotation()), ToBt(c->worldCenter())));
    // A ghost not yet added has no broadphase handle and no bounds to refresh.
    if (t.ghost->getBroadphaseHandle()) dynamics.updateSingleAabb(t.ghost.get());
  }

  void ApplyLayer(SceneObject& o) {
    if (BodyProxy* p = Find(o)) {
      if (p->object3d->getUserIndex() != o.layer()) {
        p->object3d->setUserIndex(o.layer());
        // Takes the object out of the broadphase and puts it back, so its pairs are filtered again
        // by the new layer.
        dynamics.refreshBroadphaseProxy(p->object3d.get());
        // A body asleep on something it no longer collides with has to wake in order to fall.
        p->object3d->activate(true);
      }
    }
    for (auto& t : triggers) {
      if (t->objectId == o.id() && t->ghost->getUserIndex() != o.layer()) {
        t->ghost->setUserIndex(o.layer());
        dynamics.refreshBroadphaseProxy(t->ghost.get());
      }
    }
  }

  // Sends Bullet the transforms that changed on the scene side since the last exchange. Bodies
  // moved by the simulation are skipped, since WriteBack has recorded their version.
  void SyncBodies() {
    for (auto& pp : bodies) {
      BodyProxy& p = *pp;
      SceneObject* o = p.object.get();
      if (!o) continue;
      const Transform& tr = o->transform();
      const uint64_t v = tr.worldVersion();
      if (v == p.syncedVersion) continue;
      p.syncedVersion = v;
      const Vec3 scale = tr.lossyScale();
      if (scale != p.syncedScale) {
        p.syncedScale = scale;
        p.shape->setLocalScaling(ToBt(SafeScale(scale)));
        // Inertia depends on size, so it is worked out again for the new scale, with the mass read
        // back from its inverse.
        if (p.dynamic) {
          btRigidBody* rb = p.body();
          btVector3 inertia(1, 1, 1);
          if (!p.boxes.empty()) p.shape->calculateLocalInertia(1.0f / rb->getInvMass(), inertia);
          rb->setMassProps(1.0f / rb->getInvMass(), inertia);
          rb->updateInertiaTensor();
        }
      }
      const btTransform placement = PlacementOf(tr);
      p.object3d->setWorldTransform(placement);
      if (btRigidBody* rb = p.body()) {
        // Set together with the world transform, so Bullet does not take the jump for movement
        // between two steps.
        rb->setInterpolationWorldTransform(placement);
        rb->activate(true);
      }
      // Needed because forced bounds updates are off: a static object that was moved would
      // otherwise keep its old bounds.
      dynamics.updateSingleAabb(p.object3d.get());
    }
  }

  // Copies simulated placements to the scene. Sleeping bodies have not moved and are skipped.
  void WriteBack() {
    for (auto& pp : bodies) {
      BodyProxy& p = *pp;
      if (!p.dynamic) continue;
      btRigidBody* rb = p.body();
      if (!rb->isActive()) continue;
      SceneObject* o = p.object.get();
      if (!o) continue;
      const btTransform& t = rb->getWorldTransform();
      o->transform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
      // Read after the write, which changes the version; otherwise the next SyncBodies would send
      // the same placement back and wake the body.
      p.syncedVersion = o->transform().worldVersion();
    }
  }

  static Obb ObbOf(const BoxCollider& c) {
    const Transform& tr = c.transform();
    return Obb{c.worldCenter(), glm::mat3_cast(tr.rotation()), c.worldHalfExtents()};
  }

  // Colliders overlapping the trigger, exactly, for every broadphase candidate.
  void Overlaps(TriggerProxy& t, std::vector<Inside>& out) {
    BoxCollider* self = t.collider.get();
    const Obb volume = ObbOf(*self);
    // Trigger index in the high half, the other collider's in the low: trigger 3 holding collider
    // 9 gives 0x300000009. Within one list only the low half differs.
    const uint64_t selfKey = static_cast<uint64_t>(self->id().index) << 32;
    for (int i = 0; i < t.ghost->getNumOverlappingObjects(); ++i) {
      // Only the bounds are known to overlap here; Intersects decides.
      const btCollisionObject* other = t.ghost->getOverlappingObject(i);
      const auto* tag = static_cast<const ProxyTag*>(other->getUserPointer());
      if (!tag) continue;
      if (tag->kind == ProxyKind::Trigger) {
        auto* ot = static_cast<TriggerProxy*>(tag->proxy);
        BoxCollider* oc = ot->collider.get();
        if (!oc || oc == self) continue;
        if (Intersects(volume, ObbOf(*oc))) out.push_back({selfKey | oc->id().index, oc});
        continue;
      }
      auto* body = static_cast<BodyProxy*>(tag->proxy);
      // Each box of a compound is tested alone, so a trigger reports colliders, not bodies.
      for (auto& ref : body->colliders) {
        BoxCollider* oc = ref.get();
        if (!oc || !oc->isActiveAndEnabled()) continue;
        if (Intersects(volume, ObbOf(*oc))) out.push_back({selfKey | oc->id().index, oc});
      }
    }
    std::sort(out.begin(), out.end(), [](const Inside& a, const Inside& b) { return a.key < b.key; });
    out.erase(std::unique(out.begin(), out.end(), [](const Inside& a, const Inside& b) { return a.key == b.key; }),
              out.end());
  }

  // Collects the receivers first, because a callback may add, remove or destroy components. Each
  // is checked again just before its call, so one switched off by an earlier callback is skipped.
  template <class Fn>
  static void Notify(SceneObject& target, Fn fn) {
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components()) {
      if (c->isActiveAndEnabled()) receivers.emplace_back(c.get());
    }
    for (auto& r : receivers) {
      if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*c);
    }
  }

  // Compares what each trigger holds now with the step before and tells the trigger's own object:
  // exits first, then enter and stay for each collider. It works on a copy of the volumes because
  // callbacks can change `triggers`.
  void ReportTriggers() {
    std::vector<Ref<BoxCollider>> volumes;
    volumes.reserve(triggers.size());
    for (auto& t : triggers) volumes.push_back(t->collider);
    for (auto& ref : volumes) {
      BoxCollider* self = ref.get();
      if (!self || !self->isActiveAndEnabled()) continue;
      TriggerProxy* t = FindTrigger(*self);
      if (!t) continue;
      std::vector<Inside> now;
      Overlaps(*t, now);
      std::vector<Inside> before = std::move(t->inside);
      // Stored before any callback: one that calls AddForce, for example, reaches Flush, which may
      // destroy this proxy. `t` is not used after this line.
      t->inside = now;
      SceneObject& host = self->object();
      // Left since the last step.
      for (const Inside& b : before) {
        const bool still = std::binary_search(now.begin(), now.end(), b, [](const Inside& x, const Inside& y) {
          return x.key < y.key;
        });
        if (still) continue;
        if (Collider* other = b.other.get()) Notify(host, [&](Component& c) { c.OnTriggerExit(*other); });
      }
      for (const Inside& n : now) {
        const bool fresh = !std::binary_search(before.begin(), before.end(), n, [](const Inside& x, const Inside& y) {
          return x.key < y.key;
        });
        Collider* other = n.other.get();
        if (!other) continue;
        if (fresh) Notify(host, [&](Component& c) { c.OnTriggerEnter(*other); });
        // The callback may have destroyed or switched off the trigger itself; the rest of its list
        // is then not reported.
        if (!ref || !self->isActiveAndEnabled()) break;
        // Fetched again, as the enter callback may have destroyed the other collider.
        if ((other = n.other.get())) Notify(host, [&](Component& c) { c.OnTriggerStay(*other); });
        if (!ref || !self->isActiveAndEnabled()) break;
      }
    }
  }

  // Collisions are reported per object, so the first living box stands for the whole compound,
  // whichever box was touched. Null when there is none.
  static Collider* FirstCollider(const BodyProxy& p) {
    for (const auto& c : p.colliders) {
      if (c) return c.get();
    }
    return nullptr;
  }

  // Lists the touching pairs that have a listener on at least one side, sorted by key and each
  // once.
  std::vector<Contact> Touching() {
    std::vector<Contact> now;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int touching = -1;
      for (int j = 0; j < m->getNumContacts() && touching < 0; ++j) {
        // The distance is the gap between the surfaces, negative when they overlap. Bullet keeps
        // points a little apart, so a gap of 0.01 counts as touching and one of 0.03 does not.
        if (m->getContactPoint(j).getDistance() <= 0.02f) touching = j;
      }
      if (touching < 0) continue;
      const auto* ta = static_cast<const ProxyTag*>(m->getBody0()->getUserPointer());
      const auto* tb = static_cast<const ProxyTag*>(m->getBody1()->getUserPointer());
      if (!ta || !tb || ta->kind != ProxyKind::Body || tb->kind != ProxyKind::Body) continue;
      const auto* pa = static_cast<const BodyProxy*>(ta->proxy);
      const auto* pb = static_cast<const BodyProxy*>(tb->proxy);
      if (!listeners.count(pa->key) && !listeners.count(pb->key)) continue;
      Contact c;
      // Bullet may name the two bodies in either order; sorting the keys gives the pair the same
      // identity at every step.
      c.key = pa->key < pb->key ? std::make_pair(pa->key, pb->key) : std::make_pair(pb->key, pa->key);
      c.a = pa->object;
      c.b = pb->object;
      c.colliderA = FirstCollider(*pa);
      c.colliderB = FirstCollider(*pb);
      c.point = FromBt(m->getContactPoint(touching).getPositionWorldOnA());
      now.push_back(std::move(c));
    }
    std::sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    // A pair can have several manifolds; one contact, and so one point, is kept for it.
    now.erase(std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
              now.end());
    return now;
  }

  // Calls `hook` on the listening components of each side with the other side.
  template <class Hook>
  void Tell(const Contact& c, Hook hook) {
    auto side = [&](const Ref<SceneObject>& self, const Ref<SceneObject>& other, const Ref<Collider>& otherCollider) {
      SceneObject* o = self.get();
      // On an exit this side may already be destroyed, and often only one side listens.
      if (!o || !listeners.count(ObjectKey(o->id()))) return;
      Collision info;
      info.collider = otherCollider.get();
      // Null when the other object has been destroyed since the contact was recorded, so exit
      // handlers must allow for it.
      info.otherObject = other.get();
      info.point[0] = c.point.x;
      info.point[1] = c.point.y;
      info.point[2] = c.point.z;
      Notify(*o, [&](Component& comp) {
        if (comp.wantsCollisions()) hook(comp, info);
      });
    };
    side(c.a, c.b, c.colliderB);
    side(c.b, c.a, c.colliderA);
  }

  void ReportCollisions() {
    // With no listeners left it still runs once more, to clear the contacts of the last step.
    if (listeners.empty() && contacts.empty()) return;
    std::vector<Contact> now = Touching();
    std::vector<Contact> before = std::move(contacts);
    contacts = now;
    auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
    for (const Contact& b : before) {
      if (!std::binary_search(now.begin(), now.end(), b, byKey)) {
        Tell(b, [](Component& comp, const Collision& info) { comp.OnCollisionExit(info); });
      }
    }
    for (const Contact& n : now) {
      if (!std::binary_search(before.begin(), before.end(), n, byKey)) {
        Tell(n, [](Component& comp, const Collision& info) { comp.OnCollisionEnter(info); });
      }
      Tell(n, [](Component& comp, const Collision& info) { comp.OnCollisionStay(info); });
    }
  }

  TriggerProxy* FindTrigger(const BoxCollider& c) {
    for (auto& t : triggers) {
      if (t->collider == &c) return t.get();
    }
    return nullptr;
  }

  // Takes a vanishing collider out of every trigger's list. All lists are updated before the first
  // callback, since callbacks can change `triggers`, and because the entry is gone ReportTriggers
  // will not send a second exit.
  void ColliderGone(Collider& gone, bool notify) {
    // Every volume that holds it hears it leave now.
    std::vector<std::pair<Ref<BoxCollider>, uint64_t>> exits;
    for (auto& t : triggers) {
      auto it = std::find_if(t->inside.begin(), t->inside.end(), [&](const Inside& i) { return i.other == &gone; });
      if (it == t->inside.end()) continue;
      exits.emplace_back(t->collider, it->key);
      t->inside.erase(it);
    }
    if (auto* box = dynamic_cast<BoxCollider*>(&gone)) {
      // If the collider is itself a trigger, it forgets its contents without sending exits for
      // them.
      if (TriggerProxy* own = FindTrigger(*box)) own->inside.clear();
    }
    if (!notify) return;
    for (auto& [ref, key] : exits) {
      if (BoxCollider* volume = ref.get()) {
        Notify(volume->object(), [&](Component& c) { c.OnTriggerExit(gone); });
      }
    }
  }
};

// The deactivation time is a global variable of Bullet, so setting it here affects every Bullet
// world in the process.
PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>()), world_(world) {
  // Bodies at rest stop costing anything; a second of stillness is enough
  // for the small blocks of this game (Bullet's default is two).
  gDeactivationTime = 1.0f;
  SetGravity(gravity_);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  impl_->dynamics.setGravity(ToBt(g));
  // Each body holds its own gravity, and Bullet passes the new value only to awake ones. Sleeping
  // bodies are therefore set here too, and woken so that they respond.
  for (auto& p : impl_->bodies) {
    if (btRigidBody* rb = p->body(); rb && p->rigidbody && p->rigidbody->useGravity()) {
      rb->setGravity(ToBt(g));
      rb->activate(true);
    }
  }
}

// Layers outside 0 to 31 are ignored. Both directions are written: for layers 3 and 5, bit 5 of
// entry 3 and bit 3 of entry 5.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  auto& m = impl_->collides;
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Existing pairs are filtered again.
  for (auto& p : impl_->bodies) {
    impl_->dynamics.refreshBroadphaseProxy(p->object3d.get());
    p->object3d->activate(true);
  }
  for (auto& t : impl_->triggers) impl_->dynamics.refreshBroadphaseProxy(t->ghost.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !((impl_->collides[a] >> b) & 1u);
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  // Must come before Flush, which may build bodies whose damping depends on it.
  m.fixedDt = world_.time().fixedDeltaTime;
  m.Flush(world_);
  m.SyncBodies();
  for (auto& t : m.triggers) m.SyncTrigger(*t, false);
  // Zero substeps makes Bullet advance by exactly `dt` in one step, without saving up time or
  // interpolating.
  m.dynamics.stepSimulation(dt, 0, dt);
  // Comes before the reports, so callbacks find the objects where the step left them.
  m.WriteBack();
  m.ReportTriggers();
  m.ReportCollisions();
}

namespace {
// Gathers ray hits. With `all` set the ray keeps its full length and all hits are recorded;
// otherwise each hit shortens it. `from` and `to` must equal the ends given to rayTest, as hit
// points are computed from them.
struct RayCollector final : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  std::vector<RaycastHit> hits;

  // Takes the place of Bullet's group test: the object's layer must be in `mask`, and triggers
  // count only on request.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!((mask >> co->getUserIndex()) & 1u)) return false;
    const auto* tag = static_cast<const ProxyTag*>(co->getUserPointer());
    if (!tag) return false;
    if (tag->kind == ProxyKind::Trigger && !triggers) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const auto* tag = static_cast<const ProxyTag*>(r.m_collisionObject->getUserPointer());
    Collider* collider = nullptr;
    if (tag->kind == ProxyKind::Trigger) {
      collider = static_cast<TriggerProxy*>(tag->proxy)->collider.get();
    } else {
      auto* body = static_cast<BodyProxy*>(tag->proxy);
      // For a compound, Bullet reports the index of the child here, which matches the order of
      // `colliders`.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      if (child < 0 || child >= static_cast<int>(body->colliders.size())) child = 0;
      if (!body->colliders.empty()) collider = body->colliders[child].get();
    }
    // Nothing to name as hit; returning the unchanged fraction lets the ray go on.
    if (!collider) return m_closestHitFraction;
    RaycastHit hit;
    hit.collider = collider;
    const btVector3 p = from.lerp(to, r.m_hitFraction);
    hit.point = FromBt(p);
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = FromBt(n.normalized());
    hit.distance = (p - from).length();
    hits.push_back(hit);
    m_collisionObject = r.m_collisionObject;
    if (!all) {
      m_closestHitFraction = r.m_hitFraction;
      return r.m_hitFraction;
    }
    return m_closestHitFraction;
  }
};

// Caps the ray so that its end stays finite even for an unlimited distance.
constexpr float kMaxRay = 100000.0f;
}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 bool hitTriggers) {
  // Queued changes and moved transforms are applied first, so the ray meets the scene as it stands
  // now, not as of the last step.
  impl_->Flush(world_);
  impl_->SyncBodies();
  for (auto& t : impl_->triggers) impl_->SyncTrigger(*t, false);
  RayCollector cb;
  cb.mask = layerMask;
  cb.triggers = hitTriggers;
  cb.all = true;
  // A direction of zero length cannot be normalized, so +z is used.
  const Vec3 dir = glm::length(ray.direction) > 0 ? glm::normalize(ray.direction) : Vec3(0, 0, 1);
  cb.from = ToBt(ray.origin);
  cb.to = ToBt(ray.origin + dir * std::min(maxDistance, kMaxRay));
  impl_->dynamics.rayTest(cb.from, cb.to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return cb.hits;
}

// Takes the first of all hits, which are sorted by distance, so it costs as much as RaycastAll. A
// miss resets `hit`.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           bool hitTriggers) {
  auto hits = RaycastAll(ray, maxDistance, layerMask, hitTriggers);
  if (hits.empty()) {
    hit = {};
    return false;
  }
  hit = hits.front();
  return true;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

size_t PhysicsWorld::awakeBodyCount() const {
  size_t n = 0;
  for (auto& p : impl_->bodies) {
    if (p->dynamic && p->body()->isActive()) ++n;
  }
  return n;
}

size_t PhysicsWorld::triggerCount() const { return impl_->triggers.size(); }

void PhysicsWorld::ObjectChanged(SceneObject& object) { impl_->MarkDirty(object); }

void PhysicsWorld::LayerChanged(SceneObject& object) { impl_->relayered.emplace_back(&object); }

void PhysicsWorld::ColliderGone(Collider& collider) {
  impl_->ColliderGone(collider, !world_.tearingDown());
}

void PhysicsWorld::RigidbodyChanged(Rigidbody& body) { impl_->MarkDirty(body.object()); }

void PhysicsWorld::CollisionListenerChanged(SceneObject& object, int delta) {
  const uint64_t key = ObjectKey(object.id());
  int& n = impl_->listeners[key];
  // A missing entry starts at 0. It is erased once the count falls to 0, because Touching and Tell
  // take mere presence as listening.
  n += delta;
  if (n <= 0) impl_->listeners.erase(key);
}

namespace {
// Flushes first, so a rigid body added or changed this frame can be used at once. That may rebuild
// bodies, so proxies fetched earlier must not be kept across this call. Null while the component
// is inactive.
BodyProxy* BodyOf(PhysicsWorld::Impl& m, World& w, const Rigidbody& body) {
  if (!body.isActiveAndEnabled()) return nullptr;
  m.Flush(w);
  BodyProxy* p = m.Find(body.object());
  return p && p->body() ? p : nullptr;
}
}  // namespace

void PhysicsWorld::AddForce(Rigidbody& body, const Vec3& force, int mode) {
  BodyProxy* p = BodyOf(*impl_, world_, body);
  if (!p || !p->dynamic) return;
  btRigidBody* rb = p->body();
  rb->activate(true);
  const btVector3 f = ToBt(force);
  switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass, which Bullet divides out again: an
      // acceleration of 3 on mass 2 is applied as a force of 6.
      rb->applyCentralForce(f / rb->getInvMass());
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Added straight to the velocity, so mass plays no part.
      rb->setLinearVelocity(rb->getLinearVelocity() + f);
      break;
  }
}

Vec3 PhysicsWorld::Velocity(const Rigidbody& body) const {
  BodyProxy* p = BodyOf(*impl_, world_, body);
  return p ? FromBt(p->body()->getLinearVelocity()) : Vec3(0);
}

void PhysicsWorld::SetVelocity(Rigidbody& body, const Vec3& v) {
  BodyProxy* p = BodyOf(*impl_, world_, body);
  if (!p || !p->dynamic) return;
  p->body()->activate(true);
  p->body()->setLinearVelocity(ToBt(v));
}

Vec3 PhysicsWorld::AngularVelocity(const Rigidbody& body) const {
  BodyProxy* p = BodyOf(*impl_, world_, body);
  return p ? FromBt(p->body()->getAngularVelocity()) : Vec3(0);
}

void PhysicsWorld::SetSleeping(Rigidbody& body, bool sleeping) {
  BodyProxy* p = BodyOf(*impl_, world_, body);
  if (!p || !p->dynamic) return;
  if (sleeping) {
    // Cleared first, since a sleeping body keeps its velocity and would move on with it when
    // woken.
    p->body()->setLinearVelocity(btVector3(0, 0, 0));
    p->body()->setAngularVelocity(btVector3(0, 0, 0));
    p->body()->setActivationState(ISLAND_SLEEPING);
  } else {
    p->body()->activate(true);
  }
}

bool PhysicsWorld::Sleeping(const Rigidbody& body) const {
  BodyProxy* p = BodyOf(*impl_, world_, body);
  // False for kinematic bodies and for those without a body, not just for awake ones.
  return p && p->dynamic && !p->body()->isActive();
}

}  // namespace engine
