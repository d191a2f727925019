/*
 * Runs small scenes through the physics world and checks falling, layer filtering, trigger and
 * collision callbacks, raycasts and body settings. Tests place boxes with the fixture's helpers,
 * advance fixed steps of 1/60 s with Frames, and then compare positions or the event lists kept by
 * two logging components. Gravity is 100 downwards, so falls finish within a few dozen steps.
 * Callbacks arrive while frames run, which is why logs are cleared between phases of a test.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/world_fixture.h"

namespace {

using engine::BoxCollider;
using engine::Ref;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec3;

class Physics : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world->physics().SetGravity({0, -100, 0});
  }
  // Without body the box gets a collider but no Rigidbody, so gravity does not move it. Position,
  // layer and size are all set before the first step sees the object.
  SceneObject* Box(const char* name, Vec3 pos, Vec3 size, int layer = 0, bool body = false) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(pos);
    o->SetLayer(layer);
    o->AddComponent<BoxCollider>()->SetSize(size);
    if (body) o->AddComponent<Rigidbody>();
    return o;
  }
  // One unit thick and centred at -0.5, so the top face lies at y 0 and a resting unit box has its
  // centre at 0.5.
  SceneObject* Ground(int layer = 0) { return Box("ground", {0, -0.5f, 0}, {50, 1, 50}, layer); }
};

TEST_F(Physics, DroppedBoxLandsAtTheAnalyticTime) {
  Ground();
  SceneObject* box = Box("box", {0, 10, 0}, {1, 1, 1}, 0, true);
  // Bottom face falls 9.5 under g = 100: t = sqrt(2 * 9.5 / 100) s.
  const double expected = std::sqrt(2 * 9.5 / 100.0) * 60.0;
  // Stays -1 if the box never lands. The 0.6 limit is just above the resting height of 0.5, so the
  // first step near the ground counts: sqrt(0.19) * 60 is about 26 steps, with one step of
  // tolerance.
  int landed = -1;
  for (int step = 1; step <= 120 && landed < 0; ++step) {
    Frames(1);
    if (box->transform().position().y < 0.6f) landed = step;
  }
  ASSERT_GT(landed, 0) << "the box never landed";
  EXPECT_NEAR(landed, expected, 1.0);
  Frames(120);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

TEST_F(Physics, IgnoredLayersFallThroughAndLayerChangesApplyNextStep) {
  world->physics().IgnoreLayerCollision(0, 10);
  Ground(0);
  SceneObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 10, true);
  Frames(30);
  EXPECT_LT(box->transform().position().y, -5) << "ignored pair still collided";

  SceneObject* second = Box("second", {3, 0.5f, 0}, {1, 1, 1}, 9, true);
  Frames(120);  // rests and goes to sleep on layer 9
  EXPECT_NEAR(second->transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(second->GetComponent<Rigidbody>()->IsSleeping());
  // The body is asleep here, so the layer change has to wake it as well as refilter its contact
  // with the ground. Otherwise it would hang in place.
  second->SetLayer(10);
  Frames(30);
  EXPECT_LT(second->transform().position().y, -2) << "a resting body did not fall after its layer changed";

  SceneObject* third = Box("third", {6, 0.5f, 0}, {1, 1, 1}, 10, true);
  // Three steps let the box sink between 0.1 and 0.2 into the ground while the pair is ignored.
  // Once the layers collide again, the solver must lift it back instead of letting it drop
  // through.
  Frames(3);
  third->SetLayer(0);
  const float before = third->transform().position().y;
  Frames(60);
  EXPECT_GT(third->transform().position().y, before - 1.0f) << "it should rest again on the ground";
  EXPECT_NEAR(third->transform().position().y, 0.5f, 0.2f);
}

struct TriggerLog : engine::Component {
  std::vector<std::string> events;
  void OnTriggerStay(engine::Collider& other) override { events.push_back("stay " + other.object().name()); }
  void OnTriggerExit(engine::Collider& other) override { events.push_back("exit " + other.object().name()); }
};

TEST_F(Physics, TriggersReportStayEveryStepAndExitOnce) {
  SceneObject* volume = Box("volume", {0, 0, 0}, {4, 4, 4}, 8);
  volume->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* log = volume->AddComponent<TriggerLog>();
  SceneObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, 9);
  SceneObject* far = Box("far", {20, 0, 0}, {1, 1, 1}, 9);
  (void)far;
  Frames(3);
  EXPECT_EQ(log->events, (std::vector<std::string>{"stay a", "stay a", "stay a"}));
  log->events.clear();
  a->transform().SetPosition({10, 0, 0});
  Frames(3);
  EXPECT_EQ(log->events, (std::vector<std::string>{"exit a"}));

  // Deactivating or destroying a collider inside counts as leaving, once.
  SceneObject* b = Box("b", {1, 0, 0}, {1, 1, 1}, 9);
  SceneObject* c = Box("c", {-1, 0, 0}, {1, 1, 1}, 9);
  // One step is needed to record both boxes as inside; without it there would be nothing to leave.
  // The stay events it produces are then dropped.
  Frames(1);
  log->events.clear();
  b->SetActive(false);
  c->Destroy();
  Frames(3);
  EXPECT_EQ(log->events, (std::vector<std::string>{"exit b", "exit c"}));
}

TEST_F(Physics, TriggerSeesARotatedBoxOnlyWhereItReallyOverlaps) {
  SceneObject* volume = Box("volume", {0, 0, 0}, {2, 2, 2}, 8);
  volume->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* log = volume->AddComponent<TriggerLog>();
  // A long thin box turned 45°: its bounding box reaches the volume, the box does not.
  SceneObject* stick = Box("stick", {2.2f, 0, 2.2f}, {6, 0.2f, 0.2f}, 9);
  // The stick now runs along the line x + z = 4.4, while the volume's nearest corner has x + z =
  // 2, leaving a gap of about 1.7. Turned to -45 it follows x = z instead, and its near end
  // reaches about (0.1, 0.1), inside the volume.
  stick->transform().SetEulerAngles({0, 45, 0});
  Frames(2);
  EXPECT_TRUE(log->events.empty());
  stick->transform().SetEulerAngles({0, -45, 0});
  Frames(1);
  EXPECT_EQ(log->events, (std::vector<std::string>{"stay stick"}));
}

TEST_F(Physics, RaycastsHonourMasksAndDistance) {
  Box("near", {0, 0, 5}, {1, 1, 1}, 3);
  Box("far", {0, 0, 10}, {1, 1, 1}, 9);
  SceneObject* trig = Box("trig", {0, 0, 2}, {1, 1, 1}, 4);
  trig->GetComponent<BoxCollider>()->SetTrigger(true);
  engine::PhysicsWorld& p = world->physics();
  const engine::Ray ray{{0, 0, 0}, {0, 0, 1}};
  engine::RaycastHit hit;
  // The short form of the call searches all layers and includes triggers, so the trigger in front
  // wins. Passing false as the last argument below skips it.
  ASSERT_TRUE(p.Raycast(ray, hit));
  EXPECT_EQ(hit.collider->object().name(), "trig");
  ASSERT_TRUE(p.Raycast(ray, hit, 100, engine::kAllLayers, false));
  EXPECT_EQ(hit.collider->object().name(), "near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3);
  ASSERT_TRUE(p.Raycast(ray, hit, 100, 1u << 9));
  EXPECT_EQ(hit.collider->object().name(), "far");
  // The far box's front face is at 9.5, beyond the limit of 8.
  EXPECT_FALSE(p.Raycast(ray, hit, 8, 1u << 9));
  // Hits come back ordered by distance, here 1.5, 4.5 and 9.5, although the boxes were created in
  // another order.
  auto all = p.RaycastAll(ray, 100, (1u << 3) | (1u << 9) | (1u << 4));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->object().name(), "trig");
  EXPECT_EQ(all[2].collider->object().name(), "far");
}

TEST_F(Physics, ScaleAndCentreShapeTheCollider) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetLocalScale(2);
  SceneObject* o = SceneObject::Create("o", parent);
  auto* box = o->AddComponent<BoxCollider>();
  box->SetCenter({0, 1, 0});
  // No frame runs between building the objects and casting the ray, so the query itself has to see
  // the new collider with its parent's scale applied.
  engine::RaycastHit hit;
  // Half height 0.5 at centre y 1, doubled: spans y 1..3.
  ASSERT_TRUE(world->physics().Raycast({{0, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.point.y, 3, 1e-3);
}

TEST_F(Physics, ForcesKinematicAndGravitySwitch) {
  SceneObject* o = Box("o", {0, 50, 0}, {1, 1, 1}, 0, true);
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetMass(2);
  rb->AddForce({0, 0, 10}, engine::ForceMode::Impulse);  // dv = 5
  Frames(60);
  EXPECT_NEAR(o->transform().position().y, 50, 1e-3);
  EXPECT_NEAR(o->transform().position().z, 5, 0.1);
  // The body still moves at 5 units a second here. Had that velocity survived, ten steps would
  // carry it to z 0.83 instead of leaving it where the transform put it.
  rb->SetKinematic(true);
  o->transform().SetPosition({0, 20, 0});
  Frames(10);
  EXPECT_NEAR(o->transform().position().y, 20, 1e-4);
  EXPECT_NEAR(o->transform().position().z, 0, 1e-4);
}

}  // namespace

namespace {

struct CollisionLog : engine::Component {
  std::vector<std::string> events;
  void OnCollisionEnter(const engine::Collision& c) override { events.push_back("enter " + c.otherObject->name()); }
  // Repeated stays are folded into one entry, so the log's length does not depend on how many
  // steps the contact lasts.
  void OnCollisionStay(const engine::Collision&) override {
    if (events.empty() || events.back() != "stay") events.push_back("stay");
  }
  void OnCollisionExit(const engine::Collision&) override { events.push_back("exit"); }
};

class Collisions : public Physics {};

TEST_F(Collisions, ListenersHearContactsBeginStayAndEnd) {
  Ground();
  SceneObject* box = Box("box", {0, 2, 0}, {1, 1, 1}, 0, true);
  auto* log = box->AddComponent<CollisionLog>();
  Frames(60);
  ASSERT_GE(log->events.size(), 2u);
  EXPECT_EQ(log->events[0], "enter ground");
  EXPECT_EQ(log->events[1], "stay");
  // At 40 upwards against gravity 100, the box rises about 3 units in five steps and is still
  // climbing, so no new contact can follow the exit.
  box->GetComponent<Rigidbody>()->SetVelocity({0, 40, 0});
  Frames(5);
  EXPECT_EQ(log->events.back(), "exit");
  // Components that do not listen cost nothing and hear nothing.
  EXPECT_FALSE(box->GetComponent<Rigidbody>()->wantsCollisions());
  EXPECT_TRUE(log->wantsCollisions());
}

}  // namespace
