// The world's live lists (what the renderer draws from instead of walking
// the tree each frame) hold exactly the live components of their type
// through every way a component comes and goes.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/scene/render_components.h"
#include "support/world_fixture.h"

using engine::Component;
using engine::SceneObject;
using engine::World;

namespace {

// A listed type of the test's own, which may switch itself off as it is enabled.
struct Listed : Component {
  bool offOnEnable = false;
  // Ties the type to its own slot, the one that Live<Listed>() is read from in the checks below.
  int liveListSlot() const override { return World::LiveSlot<Listed>(); }
  void OnEnable() override {
    // This switches the component off while it is still being switched on, so it must end up out
    // of the list whichever of the two finishes last.
    if (offOnEnable) SetEnabled(false);
  }
};

// The live components of T as a walk of the whole tree finds them.
template <class T>
std::set<const T*> Walked(const World& w) {
  std::set<const T*> out;
  for (T* t : w.FindAll<T>(true)) {
    // Live means enabled on an active object, so whatever else the walk finds is dropped before
    // the comparison.
    if (t->isActiveAndEnabled()) out.insert(t);
  }
  return out;
}
template <class T>
std::set<const T*> InList(const World& w) {
  std::set<const T*> out;
  // A set would hide a component listed twice, so each insert has to report that it added
  // something new.
  for (const T* t : w.Live<T>()) EXPECT_TRUE(out.insert(t).second) << "listed twice";
  return out;
}

class LiveLists : public testing_support::WorldTest {
 public:
  void ExpectAgree(const std::string& step) {
    // Sets are compared, so the order within a list does not matter here.
    EXPECT_EQ(InList<engine::MeshRenderer>(*world), Walked<engine::MeshRenderer>(*world)) << step;
    EXPECT_EQ(InList<engine::Light>(*world), Walked<engine::Light>(*world)) << step;
    EXPECT_EQ(InList<engine::Camera>(*world), Walked<engine::Camera>(*world)) << step;
    EXPECT_EQ(InList<engine::HoleOpening>(*world), Walked<engine::HoleOpening>(*world)) << step;
    EXPECT_EQ(InList<Listed>(*world), Walked<Listed>(*world)) << step;
  }
  // A parent with a few children, each carrying listed components.
  SceneObject* Tree(const std::string& name) {
    SceneObject* root = SceneObject::Create(name);
    root->AddComponent<engine::Light>();
    // Child 1 also carries the hole opening and child 2 the camera, so moving or destroying one
    // child touches several lists at once.
    for (int i = 0; i < 4; ++i) {
      SceneObject* c = SceneObject::Create(name + "_" + std::to_string(i), root);
      c->AddComponent<engine::MeshRenderer>();
      c->AddComponent<Listed>();
      if (i == 1) c->AddComponent<engine::HoleOpening>();
      if (i == 2) c->AddComponent<engine::Camera>();
    }
    return root;
  }
};

struct Step {
  const char* name;
  std::function<void(LiveLists&, SceneObject* a, SceneObject* b)> run;
};

TEST_F(LiveLists, AgreeWithAWalkOfTheTreeAfterEveryChange) {
  SceneObject* a = Tree("a");
  SceneObject* b = Tree("b");
  // The last step loads a new scene. Being persistent, this tree survives it and leaves something
  // to compare.
  b->MarkPersistent();
  ExpectAgree("built");
  // The steps build on each other, so their order matters. Once child 1 has moved to `b`, for
  // example, `a` holds a_0, a_2 and a_3, and the later child(2) is a_3. Destruction is checked
  // both right after the call and after the frame ends.
  const Step steps[] = {
      {"parent switched off", [](auto&, SceneObject* a, SceneObject*) { a->SetActive(false); }},
      {"child switched on under an inactive parent", [](auto&, SceneObject* a, SceneObject*) { a->child(0)->SetActive(true); }},
      {"parent switched on again", [](auto&, SceneObject* a, SceneObject*) { a->SetActive(true); }},
      {"component disabled", [](auto&, SceneObject* a, SceneObject*) {
         a->child(0)->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
       }},
      {"component enabled", [](auto&, SceneObject* a, SceneObject*) {
         a->child(0)->GetComponent<engine::MeshRenderer>()->SetEnabled(true);
       }},
      {"moved under an inactive parent", [](auto&, SceneObject* a, SceneObject* b) {
         b->SetActive(false);
         // Nothing on the child itself is switched off. Its components must leave the lists only
         // because the new parent is inactive.
         a->child(1)->SetParent(b);
       }},
      {"that parent switched on", [](auto&, SceneObject*, SceneObject* b) { b->SetActive(true); }},
      {"a child destroyed", [](auto&, SceneObject* a, SceneObject*) { a->child(2)->Destroy(); }},
      {"the end of that frame", [](auto& t, SceneObject*, SceneObject*) { t.Frames(1); }},
      {"a component destroyed", [](auto&, SceneObject* a, SceneObject*) {
         SceneObject::Destroy(a->child(0)->GetComponent<Listed>());
       }},
      {"a child moved away from a destroyed parent", [](auto&, SceneObject* a, SceneObject* b) {
         // The pointer is taken before the parent is destroyed, and the child is moved out before
         // the frame ends. The check does not say whether the child stays live, only that list and
         // walk give the same answer.
         SceneObject* kept = a->child(0);
         a->Destroy();
         kept->SetParent(b);
       }},
      {"the end of that frame", [](auto& t, SceneObject*, SceneObject*) { t.Frames(1); }},
      {"one that switches itself off as it is enabled", [](auto&, SceneObject*, SceneObject* b) {
         auto* l = b->AddComponent<Listed>();
         // The flag can only be set once the component exists, so it is switched off and on again
         // to run OnEnable with the flag set.
         l->SetEnabled(false);
         l->offOnEnable = true;
         l->SetEnabled(true);
       }},
      {"a new scene (the persistent tree stays)", [](auto& t, SceneObject*, SceneObject*) {
         World::Current().LoadScene("next");
         t.Frames(1);
       }},
  };
  // `a` is gone after "a child moved away…"; the steps after it use only b.
  for (const Step& s : steps) {
    s.run(*this, a, b);
    ExpectAgree(s.name);
  }
  // Two empty sets agree as well, so this makes sure the comparisons had something to compare at
  // the end.
  EXPECT_FALSE(world->Live<engine::MeshRenderer>().empty()) << "the persistent tree is still drawn";
  world.reset();  // teardown unlists everything (the components assert it as they are freed)
}

TEST_F(LiveLists, TreeOrderIsTheOrderOfAWalk) {
  SceneObject* a = Tree("a");
  SceneObject* b = Tree("b");
  // The expected order is depth first: a parent, then its children in sibling order, then the next
  // root.
  std::vector<SceneObject*> walk{a, a->child(0), a->child(1), a->child(2), a->child(3), b, b->child(0)};
  for (size_t i = 0; i < walk.size(); ++i) {
    for (size_t j = 0; j < walk.size(); ++j) {
      // The pairs include each object with itself, where i < j is false, so the order must be
      // strict.
      EXPECT_EQ(world->TreeOrderLess(*walk[i], *walk[j]), i < j) << walk[i]->name() << " vs " << walk[j]->name();
    }
  }
  // Moving the last child to the front must change the order at once, with no frame in between.
  a->child(3)->SetSiblingIndex(0);
  EXPECT_TRUE(world->TreeOrderLess(*a->child(0), *a->child(1)));
  EXPECT_EQ(a->child(0)->name(), "a_3");
}

TEST_F(LiveLists, MainCameraIsTheFirstTaggedOneInTheTree) {
  SceneObject* first = SceneObject::Create("first");
  SceneObject* second = SceneObject::Create("second");
  // Enabled in the other order: the list's order must not decide.
  second->AddComponent<engine::Camera>();
  second->SetTag("MainCamera");
  // The first object is off while it gets its camera, so that camera goes live only after the
  // second one's. It still has to win once it is on, because it comes earlier in the tree.
  first->SetActive(false);
  first->AddComponent<engine::Camera>();
  first->SetTag("MainCamera");
  EXPECT_EQ(engine::Camera::main(), second->GetComponent<engine::Camera>());
  first->SetActive(true);
  EXPECT_EQ(engine::Camera::main(), first->GetComponent<engine::Camera>());
  first->Destroy();
  // No frame has run since Destroy, so a destroyed camera must stop counting immediately.
  EXPECT_EQ(engine::Camera::main(), second->GetComponent<engine::Camera>());
  // The second camera is still live, but without the tag it does not count, and the answer is null
  // rather than any camera at hand.
  second->SetTag("Untagged");
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
