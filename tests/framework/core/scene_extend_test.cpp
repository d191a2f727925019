/*
 * Checks scene helpers, raycast utilities, the collision base class and the on-screen log against
 * a live test world. The tests build their own small object trees, so the expected results follow
 * from the names, positions and layers set just above. Destruction and physics take effect as
 * frames run, so those tests step the world before looking at the outcome. The template and screen
 * log tests register the component types first.
 */
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/resource_store.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "framework/core/base_hooks.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/core/screen_log.h"
#include "framework/core/singleton.h"
#include "framework/core/utility.h"
#include "support/temp_assets.h"
#include "support/world_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
namespace SE = vorn::SceneExtend;

class SceneHelpers : public testing_support::WorldTest {};

// Direct children are looked at first, then the subtrees in child order. The Target three levels
// down under first therefore beats the shallower one under third, until root gets a Target of its
// own, which wins although it was created last.
TEST_F(SceneHelpers, GetChildByNamePrefersTheEarliestSubtreeAtAnyDepth) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* first = SceneObject::Create("first", root);
  SceneObject* deep = SceneObject::Create("Target", SceneObject::Create("mid", first));
  SceneObject::Create("second", root);
  SceneObject* third = SceneObject::Create("third", root);
  SceneObject::Create("Target", third);
  EXPECT_EQ(&SE::GetChildByName(&root->transform(), "Target")->object(), deep);
  SceneObject* direct = SceneObject::Create("Target", root);
  EXPECT_EQ(&SE::GetChildByName(&root->transform(), "Target")->object(), direct);  // a direct child wins
  // The first part of a path need not be a direct child: mid lies under first, and the path is
  // still resolved from there.
  EXPECT_EQ(&SE::GetChildByName(&root->transform(), "mid/Target")->object(), deep);
  // The overload taking a transform reports a miss with null, while the one taking an object
  // throws, so only the former needs a null check.
  EXPECT_EQ(SE::GetChildByName(&root->transform(), "Nobody"), nullptr);
  EXPECT_THROW(SE::GetChildByName(root, "Nobody"), vorn::MissingObjectError);
}

TEST_F(SceneHelpers, NumbersColoursAndNearest) {
  // The angle grows clockwise from straight up: (0, 1) is 0, (1, 0) is 90, (0, -1) is 180 and (-1,
  // 0) is 270, not -90.
  EXPECT_FLOAT_EQ(SE::Angle360({}, 0, -1), 180);
  EXPECT_FLOAT_EQ(SE::Angle360({}, -1, 0), 270);
  EXPECT_FLOAT_EQ(SE::Angle360({}, 1, 0), 90);
  EXPECT_FLOAT_EQ(SE::Angle360({}, 0, 1), 0);
  // Two hex digits make one channel, divided by 255, so 80 becomes 128 / 255. Short text counts
  // from the low end, so ff fills blue alone. Alpha is 1 whatever the text.
  struct ColorCase {
    const char* text;
    engine::Color expected;
  } colors[] = {{"FF8000", {1, 128 / 255.0f, 0, 1}}, {"FFFFFF", {1, 1, 1, 1}}, {"ff", {0, 0, 1, 1}}, {"", {0, 0, 0, 1}}};
  for (const auto& c : colors) {
    const engine::Color got = SE::ConvertToColor(c.text);
    EXPECT_NEAR(got.r, c.expected.r, 1e-4) << c.text;
    EXPECT_NEAR(got.g, c.expected.g, 1e-4) << c.text;
    EXPECT_NEAR(got.b, c.expected.b, 1e-4) << c.text;
    EXPECT_EQ(got.a, 1) << c.text;
  }
  SceneObject* me = SceneObject::Create("me");
  auto at = [](const char* n, float x) {
    SceneObject* o = SceneObject::Create(n);
    o->transform().SetPosition({x, 0, 0});
    return engine::Ref<SceneObject>(o);
  };
  // The list also holds the searcher itself, at distance 0, and an empty Ref. Both have to be
  // passed over, which leaves three at distance 3 ahead of four at 4.
  std::vector<engine::Ref<SceneObject>> list{at("four", 4), engine::Ref<SceneObject>(me), at("three", 3), {}};
  EXPECT_EQ(SE::GetNearest(&me->transform(), list, 5)->object().name(), "three");
  EXPECT_EQ(SE::GetNearest(&me->transform(), list, 3)->object().name(), "three");  // the limit itself counts
  EXPECT_EQ(SE::GetNearest(&me->transform(), {at("six", 6)}, 5), nullptr);
}

TEST_F(SceneHelpers, ClearAndHideChildren) {
  SceneObject* p = SceneObject::Create("p");
  SceneObject* a = SceneObject::Create("a", p);
  SceneObject* b = SceneObject::Create("b", p);
  SE::HideAllChild(p);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // Taken while the children are alive, since the raw pointers cannot show later whether the
  // objects are gone.
  engine::Ref<SceneObject> ra(a), rb(b);
  SE::ClearAllChild(p);
  // The parent loses its children at once, before any frame has run; the Refs are checked only
  // after one.
  EXPECT_EQ(p->childCount(), 0);
  Frames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_TRUE(SE::IsNull(ra));
}

class TemplateChildren : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterEngineComponents();
    engine::RegisterUiComponents();
    // Name, position, rotation and scale all differ from what a placed child should end up with,
    // so any value that leaks through from the stored template shows in the checks.
    assets.Write("Prefabs/Thing.json", R"({"name":"Stored","position":[5,5,5],"rotation":[0,45,0],"scale":3})");
  }
  testing_support::TempAssets assets;
};

TEST_F(TemplateChildren, KeepTheTemplateNameAndResetThePlacement) {
  auto tmpl = engine::ResourceStore::LoadTemplate("Prefabs/Thing");
  SceneObject* world = SceneObject::Create("world");
  world->transform().SetPosition({1, 2, 3});
  world->transform().SetEulerAngles({0, 90, 0});
  // The copy takes the position of its parent, (1, 2, 3), but not its turn of 90 degrees, and it
  // is named after the resource, Thing, instead of the stored name.
  SceneObject* copy = SE::CreateLocalChildByTemplate(world, tmpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Thing");
  EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
  EXPECT_NEAR(glm::length(copy->transform().eulerAngles()), 0, 1e-3);  // no world rotation
  EXPECT_EQ(copy->transform().localScale(), Vec3(1, 1, 1));

  SceneObject* ui = SceneObject::Create("ui");
  ui->AddComponent<engine::RectTransform>();
  SceneObject* uiCopy = SE::CreateLocalChildByTemplate(ui, tmpl);
  // The stored template lists no components, so this RectTransform comes from the helper, which
  // adapts the copy to a parent that has one.
  auto* rect = uiCopy->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchoredPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(rect->sizeDelta(), engine::Vec2(0, 0));
  EXPECT_EQ(uiCopy->transform().localScale(), Vec3(1, 1, 1));

  EXPECT_EQ(SE::CreateLocalChildByTemplate(world, nullptr), nullptr);
  SceneObject* empty = SE::CreateLocalEmptyChild(world, "Empty");
  EXPECT_EQ(empty->parent(), world);
  EXPECT_EQ(empty->transform().position(), Vec3(1, 2, 3));
  EXPECT_TRUE(SE::IsExistComponent(ui, "RectTransform"));
  EXPECT_FALSE(SE::IsExistComponent(world, "RectTransform"));
}

class Raycasts : public testing_support::WorldTest {};

TEST_F(Raycasts, MasksAreLayerNumbersOrBitMasks) {
  // Places boxes in a row along the ray, so the hit is the nearest box whose layer passes the
  // mask.
  auto box = [](const char* name, float z, int layer) {
    SceneObject* o = SceneObject::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition({0, 0, z});
    o->AddComponent<engine::BoxCollider>();
  };
  box("zero", 3, 0);
  box("three", 6, 3);
  box("nine", 9, 9);
  const engine::Ray ray{{0, 0, 0}, {0, 0, 1}};
  // With true the 9 is a layer number; with false it is the mask itself. As a mask, 8 is binary
  // 1000 and admits layer 3 alone, while 9 is 1001 and admits layers 0 and 3, of which the box at
  // z 3 is nearer.
  EXPECT_EQ(vorn::Utility::GetRaycastHit(ray, 100, 9, true).collider->object().name(), "nine");
  EXPECT_EQ(vorn::Utility::GetRaycastHit(ray, 100, 8, false).collider->object().name(), "three");  // bit 3
  EXPECT_EQ(vorn::Utility::GetRaycastHit(ray, 100, 9, false).collider->object().name(), "zero");   // bits 0, 3
  EXPECT_EQ(vorn::Utility::MaskOf(41, true), 1u << 9);  // the number is taken modulo 32
  EXPECT_FALSE(vorn::Utility::GetRaycastHit(ray, 2));
  // Starts at a value other than zero, so the check below proves that a failed call resets the
  // point instead of leaving it as it was.
  engine::Vec3 point(7);
  EXPECT_FALSE(vorn::Utility::GetRaycastHitPoint(nullptr, {0, 0}, 100, point));
  EXPECT_EQ(point, Vec3(0));
  EXPECT_FALSE(vorn::Utility().IsPointerOverObject());  // no UI at all
}

// Counts only the start of contacts, so a ball resting on the ground must not raise the number
// further.
struct Bump : vorn::BaseCollision {
  int entered = 0;
  void OnCollisionEnter(const engine::Collision&) override { ++entered; }
};

TEST_F(Raycasts, CollisionBasesHearContacts) {
  // Strong gravity gets the fall over early in the 60 frames and leaves time for resting contact,
  // during which a repeated enter call would show.
  world->physics().SetGravity({0, -100, 0});
  SceneObject* ground = SceneObject::Create("ground");
  ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
  SceneObject* ball = SceneObject::Create("ball");
  ball->transform().SetPosition({0, 3, 0});
  ball->AddComponent<engine::BoxCollider>();
  // Only the ball gets a Rigidbody. The ground is a collider alone and does not fall.
  ball->AddComponent<engine::Rigidbody>();
  auto* bump = ball->AddComponent<Bump>();
  Frames(60);
  EXPECT_EQ(bump->entered, 1);
}

TEST_F(SceneHelpers, ScreenLogShowsTheLatestLines) {
  engine::RegisterEngineComponents();
  engine::RegisterUiComponents();
  vorn::RegisterCoreComponents();
  vorn::Log::OpenScreenLog();
  auto* viewer = world->FindFirst<vorn::ScreenLog>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->object().parent(), &vorn::CommonSingleton::Instance()->object());
  // More lines than the viewer keeps, so the oldest have to drop out and the last one written must
  // stand at the back.
  for (int i = 0; i < 30; ++i) engine::WriteLog(engine::LogSeverity::Message, "line " + std::to_string(i));
  ASSERT_EQ(viewer->lines().size(), vorn::ScreenLog::kLines);
  EXPECT_EQ(viewer->lines().back(), "line 29");
  ASSERT_TRUE(viewer->Label);
  EXPECT_NE(viewer->Label->text.find("line 29"), std::string::npos);
  EXPECT_EQ(viewer->Label->text.find("line 5\n"), std::string::npos);
}

}  // namespace
