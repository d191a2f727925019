/*
 * Pins down when component hooks run and how long objects live, by running small scenes frame by
 * frame. Recorder writes each hook into the shared events list, and the table of cases compares
 * that whole list with an expected order. The remaining tests look at handles, searches, parenting
 * and scene loads. A rule running through them is that Destroy takes effect in two steps: the
 * object goes quiet and leaves searches at once, and is freed at the end of a frame.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "support/world_fixture.h"

using engine::Component;
using engine::Ref;
using engine::SceneObject;

namespace {

// Shared by all recorders and tests in this file, so a test that reads it clears it first. Entries
// have the form tag:hook, and the cases add "--" to separate two phases.
std::vector<std::string> events;

struct Recorder : Component {
  std::string tag;
  // Lets a case act in the middle of a frame, from inside an update. It runs after the update has
  // been logged, so whatever it causes comes later in the list.
  std::function<void(Recorder&)> onUpdate;
  explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
  void OnCreate() override { events.push_back(tag + ":create"); }
  void OnEnable() override { events.push_back(tag + ":enable"); }
  void OnStart() override { events.push_back(tag + ":start"); }
  void FixedUpdate() override { events.push_back(tag + ":fixed"); }
  void Update() override {
    events.push_back(tag + ":update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { events.push_back(tag + ":late"); }
  void OnDisable() override { events.push_back(tag + ":disable"); }
  void OnDestroy() override { events.push_back(tag + ":destroy"); }
};

// Only overrides OnCreate: the world must never call its empty update hooks.
struct Quiet : Component {
  void OnCreate() override { events.push_back("quiet:create"); }
};

// The script builds a scene and runs its frames; the expected list must match the log entry for
// entry, so an extra hook fails as surely as a missing one. The name becomes part of the test's
// name and so has to be unique and made of letters and digits.
struct LifecycleCase {
  const char* name;
  std::function<void(testing_support::WorldTest&)> script;
  std::vector<std::string> expected;
};

class Lifecycle : public testing_support::WorldTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(Lifecycle, RunsHooksInOrder) {
  events.clear();
  GetParam().script(*this);
  EXPECT_EQ(events, GetParam().expected);
}

const LifecycleCase kCases[] = {
    {"CreatedActive",
     [](auto& t) {
       // Create and enable run inside AddComponent, while start waits for the first frame and
       // comes before its fixed update. The second frame repeats only the three update hooks.
       SceneObject::Create("a")->AddComponent<Recorder>("a");
       t.Frames(2);
     },
     {"a:create", "a:enable", "a:start", "a:fixed", "a:update", "a:late", "a:fixed", "a:update", "a:late"}},
    {"CreatedUnderInactiveParentWaitsForActivation",
     [](auto& t) {
       SceneObject* parent = SceneObject::Create("p");
       parent->SetActive(false);
       SceneObject* child = SceneObject::Create("c", parent);
       child->AddComponent<Recorder>("c");
       t.Frames(1);
       events.push_back("--");
       // Create has already run under the inactive parent. Activation brings enable at once, and
       // start follows in the next frame.
       parent->SetActive(true);
       t.Frames(1);
     },
     {"c:create", "--", "c:enable", "c:start", "c:fixed", "c:update", "c:late"}},
    {"DisabledByAnotherComponentMidFrame",
     [](auto& t) {
       auto* b = SceneObject::Create("b")->AddComponent<Recorder>("b");
       auto* a = SceneObject::Create("a")->AddComponent<Recorder>("a");
       t.Frames(1);
       events.clear();
       Ref<Recorder> target(b);
       a->onUpdate = [target](Recorder&) {
         if (target) target->object().SetActive(false);
       };
       t.Frames(1);
     },
     // b updates before a (it was enabled first), then a switches it off:
     // b gets no late update.
     {"b:fixed", "a:fixed", "b:update", "a:update", "b:disable", "a:late"}},
    {"DestroyedMidFrameGoesQuietAtOnceAndIsFreedAtTheEnd",
     [](auto& t) {
       auto* a = SceneObject::Create("a")->AddComponent<Recorder>("a");
       t.Frames(1);
       events.clear();
       // Disable follows at once, so the late update of that frame is skipped, and destroy comes
       // when the object is freed. The second frame adds nothing.
       a->onUpdate = [](Recorder& self) { self.object().Destroy(); };
       t.Frames(2);
     },
     {"a:fixed", "a:update", "a:disable", "a:destroy"}},
    {"ChildMovedAwayFromADestroyedParentComesBackToLife",
     [](auto& t) {
       SceneObject* old = SceneObject::Create("old");
       SceneObject* rig = SceneObject::Create("rig", old);
       rig->AddComponent<Recorder>("rig");
       SceneObject* stays = SceneObject::Create("stays", old);
       stays->AddComponent<Recorder>("stays");
       SceneObject* next = SceneObject::Create("next");
       t.Frames(1);
       events.clear();
       old->Destroy();
       // Destroying the old parent has already disabled both children. Moving rig out enables it
       // again without a second create or start, while stays remains behind and is destroyed at
       // the end of the frame.
       rig->SetParent(next);
       t.Frames(1);
     },
     {"stays:disable", "rig:disable", "rig:enable", "rig:fixed", "rig:update", "rig:late", "stays:destroy"}},
    {"AddedDuringUpdateStartsNextFrame",
     [](auto& t) {
       auto* a = SceneObject::Create("a")->AddComponent<Recorder>("a");
       t.Frames(1);
       events.clear();
       a->onUpdate = [](Recorder& self) {
         // Cleared first so that the second frame does not add another component.
         self.onUpdate = nullptr;
         // The new component is created and enabled inside this call, ahead of a's late update,
         // but gets no late update itself in this frame. Its start opens the next one.
         self.object().AddComponent<Recorder>("n");
       };
       t.Frames(2);
     },
     {"a:fixed", "a:update", "n:create", "n:enable", "a:late", "n:start", "a:fixed", "n:fixed", "a:update",
      "n:update", "a:late", "n:late"}},
    {"DisabledBeforeStartStartsWhenEnabledAgain",
     [](auto& t) {
       auto* a = SceneObject::Create("a")->AddComponent<Recorder>("a");
       // Disabled before any frame ran, so start is still owed. It runs once the component is
       // enabled again and a frame comes.
       a->SetEnabled(false);
       t.Frames(1);
       a->SetEnabled(true);
       t.Frames(1);
     },
     {"a:create", "a:enable", "a:disable", "a:enable", "a:start", "a:fixed", "a:update", "a:late"}},
    {"ParentDeactivationReachesEveryActiveDescendant",
     [](auto& t) {
       SceneObject* p = SceneObject::Create("p");
       SceneObject* c = SceneObject::Create("c", p);
       SceneObject* g = SceneObject::Create("g", c);
       SceneObject* hidden = SceneObject::Create("h", p);
       // Switched off in its own right, so toggling p causes neither a disable nor an enable for
       // it.
       hidden->SetActive(false);
       p->AddComponent<Recorder>("p");
       g->AddComponent<Recorder>("g");
       hidden->AddComponent<Recorder>("h");
       t.Frames(1);
       events.clear();
       p->SetActive(false);
       events.push_back("--");
       p->SetActive(true);
       // Runs no frame, so the list ends with the two enables that SetActive itself caused.
       t.Frames(0);
     },
     {"p:disable", "g:disable", "--", "p:enable", "g:enable"}},
    {"QuietComponentsNeverUpdate",
     [](auto& t) {
       SceneObject::Create("q")->AddComponent<Quiet>();
       t.Frames(3);
     },
     {"quiet:create"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SceneObjects : public testing_support::WorldTest {};

// Destroying the parent expires the handle to it and also the one to a component on its child.
TEST_F(SceneObjects, HandlesExpireAtTheEndOfTheFrame) {
  SceneObject* o = SceneObject::Create("o");
  SceneObject* child = SceneObject::Create("child", o);
  auto* c = child->AddComponent<Recorder>("c");
  Ref<SceneObject> ref(o);
  Ref<Recorder> cref(c);
  Frames(1);
  struct Killer : Component {
    Ref<SceneObject> target;
    void Update() override {
      if (target) target->Destroy();
    }
  };
  SceneObject::Create("k")->AddComponent<Killer>()->target = ref;
  Frames(1);  // Killer starts, destroys in its update; freed at the end of this frame
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_TRUE(ref.isNull());
}

TEST_F(SceneObjects, DestroyedObjectsLeaveSearchesAtOnce) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* a = SceneObject::Create("a", root);
  SceneObject::Create("b", root);
  a->AddComponent<Recorder>("a");
  // Looks around from inside its update, since the time between Destroy and the end of the frame
  // cannot be seen from the test body.
  struct Destroyer : Component {
    Ref<SceneObject> target;
    Ref<SceneObject> root;
    // This and the next field start with values the checks below reject, so the test fails if the
    // update never ran.
    int childCountAfter = -1;
    bool foundAfter = true;
    Ref<SceneObject> stillThere;
    void Update() override {
      // Two frames run. The target is reset after the first look, so the second update cannot
      // overwrite what was seen.
      if (!target) return;
      SceneObject* t = target.get();
      t->Destroy();
      childCountAfter = root->childCount();
      foundAfter = root->FindChild("a") != nullptr || root->GetComponentInChildren<Recorder>() != nullptr;
      // A handle taken after Destroy, while the object still exists; it too has to expire once the
      // object is freed.
      stillThere = t;
      target.reset();
    }
  };
  auto* d = SceneObject::Create("d")->AddComponent<Destroyer>();
  d->target = a;
  d->root = root;
  Frames(2);
  EXPECT_EQ(d->childCountAfter, 1);
  EXPECT_FALSE(d->foundAfter);
  EXPECT_FALSE(d->stillThere);
}

// Which children go with a destroyed object is decided when it is freed: a
// child moved away before then lives on, one moved under it goes with it.
TEST_F(SceneObjects, DestructionTakesTheChildrenStillUnderTheObjectAtTheEndOfTheFrame) {
  SceneObject* old = SceneObject::Create("old");
  SceneObject* rig = SceneObject::Create("rig", old);
  SceneObject* camera = SceneObject::Create("camera", rig);
  SceneObject* doomedChild = SceneObject::Create("doomedChild", rig);
  auto* cameraComponent = camera->AddComponent<Recorder>("camera");
  SceneObject* next = SceneObject::Create("next");
  SceneObject* joiner = SceneObject::Create("joiner");
  Ref<SceneObject> rigRef(rig), cameraRef(camera), doomedRef(doomedChild), joinerRef(joiner), oldRef(old);
  Frames(1);

  // Called between frames, so both objects stay in memory until the next frame ends, and the
  // parent changes below still decide who goes.
  old->Destroy();
  doomedChild->Destroy();
  EXPECT_TRUE(rigRef.isNull()) << "under a destroyed object a child leaves the searches at once";
  EXPECT_FALSE(cameraComponent->isActiveAndEnabled());
  // rig was only lost through its parent, so the move revives it and the camera below it.
  // doomedChild was destroyed itself and gains nothing from the move.
  rig->SetParent(next);
  // The reverse case: a healthy object placed under a destroyed one leaves the searches at once.
  joiner->SetParent(old);
  EXPECT_FALSE(rigRef.isNull());
  EXPECT_TRUE(cameraComponent->isActiveAndEnabled());
  EXPECT_TRUE(doomedRef.isNull()) << "a child destroyed itself stays destroyed when moved";
  EXPECT_TRUE(joinerRef.isNull());
  EXPECT_EQ(next->FindChild("rig/camera"), camera);
  Frames(1);

  EXPECT_FALSE(oldRef);
  EXPECT_FALSE(joinerRef);
  EXPECT_FALSE(doomedRef);
  ASSERT_TRUE(rigRef);
  ASSERT_TRUE(cameraRef);
  EXPECT_EQ(rig->parent(), next);
  EXPECT_EQ(world->FindFirst<Recorder>(), cameraComponent);
  // Only the camera is left, as doomedChild was freed although its parent lived on.
  EXPECT_EQ(rig->childCount(), 1);
}

TEST_F(SceneObjects, ChildOrderSiblingIndexAndReparenting) {
  SceneObject* p = SceneObject::Create("p");
  SceneObject* a = SceneObject::Create("a", p);
  SceneObject* b = SceneObject::Create("b", p);
  SceneObject* c = SceneObject::Create("c", p);
  EXPECT_EQ(b->siblingIndex(), 1);
  // The order goes from a, b, c to c, a, b here, and to c, b, a once a is made the last sibling.
  c->SetSiblingIndex(0);
  EXPECT_EQ(p->child(0), c);
  EXPECT_EQ(p->child(1), a);
  a->SetAsLastSibling();
  EXPECT_EQ(p->child(2), a);

  p->transform().SetPosition({10, 0, 0});
  p->transform().SetLocalScale(2);
  SceneObject* q = SceneObject::Create("q");
  q->transform().SetPosition({0, 5, 0});
  b->transform().SetLocalPosition({1, 0, 0});  // world (12, 0, 0)
  // True keeps the place in the world. Under q, which stands at (0, 5, 0) unscaled, the local
  // position becomes (12, -5, 0) and the local scale 2.
  b->SetParent(q, true);
  EXPECT_NEAR(b->transform().position().x, 12, 1e-4);
  EXPECT_NEAR(b->transform().position().y, 0, 1e-4);
  EXPECT_NEAR(b->transform().lossyScale().x, 2, 1e-4);
  // False keeps the local values instead, so p's offset and scale apply again: 10 + 2 * 12 = 34.
  b->SetParent(p, false);
  EXPECT_NEAR(b->transform().position().x, 10 + 2 * 12, 1e-3);  // local (12,-5,0) kept
  EXPECT_EQ(p->childCount(), 3);
  // Refuses to make a cycle.
  p->SetParent(b);
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(SceneObjects, FindChildFollowsPaths) {
  SceneObject* p = SceneObject::Create("p");
  SceneObject* a = SceneObject::Create("a", p);
  SceneObject* deep = SceneObject::Create("deep", SceneObject::Create("mid", a));
  EXPECT_EQ(p->FindChild("a/mid/deep"), deep);
  // A bare name matches direct children only, and deep lies two levels further down. The world's
  // Find below does accept a bare name at any depth, but passes over inactive objects.
  EXPECT_EQ(p->FindChild("deep"), nullptr);
  EXPECT_EQ(world->Find("p/a/mid/deep"), deep);
  EXPECT_EQ(world->Find("deep"), deep);
  deep->SetActive(false);
  EXPECT_EQ(world->Find("deep"), nullptr);
}

TEST_F(SceneObjects, PersistentObjectsSurviveASceneLoad) {
  std::vector<std::string> built;
  // The builder stands in for real scene files: it notes each name it is asked for and leaves one
  // object to be found after the load.
  world->SetSceneBuilder([&](engine::World&, const std::string& name) {
    built.push_back(name);
    SceneObject::Create("from_" + name);
  });
  SceneObject* keep = SceneObject::Create("keep");
  SceneObject::Create("child", keep);
  // Marking the root is enough: its child survives the load with it.
  keep->MarkPersistent();
  SceneObject* gone = SceneObject::Create("gone");
  gone->AddComponent<Recorder>("gone");
  Ref<SceneObject> goneRef(gone);
  Ref<SceneObject> keepRef(keep);

  struct Loader : Component {
    void Update() override {
      object().world().LoadScene("map");
      // Switches itself off so that it asks for the load only once; the list of built scenes must
      // hold a single entry.
      SetEnabled(false);
    }
  };
  SceneObject::Create("loader")->AddComponent<Loader>();
  Frames(2);
  EXPECT_FALSE(goneRef);
  ASSERT_TRUE(keepRef);
  EXPECT_EQ(keepRef->childCount(), 1);
  EXPECT_EQ(built, std::vector<std::string>{"map"});
  EXPECT_EQ(world->sceneName(), "map");
  EXPECT_NE(world->Find("from_map"), nullptr);
  EXPECT_EQ(world->Find("loader"), nullptr);
}

TEST_F(SceneObjects, FindFirstSearchesScenesInOrderAndSkipsInactive) {
  SceneObject* a = SceneObject::Create("a");
  // This recorder sits one level down, yet comes before the one on b because its root was created
  // earlier.
  auto* first = SceneObject::Create("x", a)->AddComponent<Recorder>("first");
  auto* second = SceneObject::Create("b")->AddComponent<Recorder>("second");
  EXPECT_EQ(world->FindFirst<Recorder>(), first);
  a->SetActive(false);
  EXPECT_EQ(world->FindFirst<Recorder>(), second);
  // With true, inactive objects count as well, and the first in scene order wins again.
  EXPECT_EQ(world->FindFirst<Recorder>(true), first);
  EXPECT_EQ(world->FindAll<Recorder>(true).size(), 2u);
}

TEST_F(SceneObjects, TypeNameHasNoNamespace) {
  auto* r = SceneObject::Create("o")->AddComponent<Recorder>();
  // Recorder lives in an unnamed namespace, and no trace of that may remain, since components are
  // looked up by this bare name.
  EXPECT_EQ(r->typeName(), "Recorder");
  EXPECT_EQ(r->object().GetComponentByTypeName("Recorder"), r);
}

TEST_F(SceneObjects, WorldTeardownRunsDestroyHooks) {
  events.clear();
  SceneObject::Create("o")->AddComponent<Recorder>("o");
  // No frame has run, so start never appears, but disable and destroy still do. The world is torn
  // down by hand here so that the list can be read afterwards.
  world.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"o:create", "o:enable", "o:disable", "o:destroy"}));
  EXPECT_EQ(engine::World::CurrentOrNull(), nullptr);
}

}  // namespace
