/*
 * Tests the panel manager: how it fits the canvas to the screen, builds its root, and creates,
 * caches, closes and hides panels. MakeUi builds everything, so screen size, log sinks and objects
 * placed in the scene must be ready before it runs. Each parent keeps its own cache, keyed by the
 * last part of the resource path, and a request goes to that cache before a template is copied.
 * Closing only hides a panel at first; it is destroyed after a delay, during which it can be shown
 * again.
 */
#include <any>
#include <string>

#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/event.h"
#include "ui_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using framework_ui_tests::FrameworkUiTest;
using vorn::PanelRoot;
using vorn::UiManager;
using vorn::UiPanel;

// Both are empty because the tests need only two distinct types, to see how a cached panel answers
// a request for another class.
class UiMenuPanel : public UiPanel {};
class UiOtherPanel : public UiPanel {};

// The last part, "UiMenuPanel", becomes both the object's name and the key in the parent's cache.
constexpr const char* kMenu = "UI/UIMenu/UiMenuPanel";

struct AdaptCase {
  const char* name;
  int width, height;
  Vec2 fixedSize;
  float weighting;
  const char* logStart;
};

class ScreenAdaptive : public FrameworkUiTest, public ::testing::WithParamInterface<AdaptCase> {};

TEST_P(ScreenAdaptive, KeepsTheDesignSideThatLeavesTheOtherToGrow) {
  const AdaptCase& c = GetParam();
  // Set before MakeUi, which works out the adapted size while it builds the canvas.
  world->screen() = engine::Screen{c.width, c.height};
  std::vector<std::string> lines;
  // The lambda writes to a local vector, so the sink is in place only while MakeUi runs.
  const int sink =
      engine::AddLogSink([&](engine::LogSeverity, std::string_view l) { lines.emplace_back(l); });
  MakeUi();
  engine::RemoveLogSink(sink);
  // The tolerance covers sizes such as 853.33, which the table gives rounded.
  EXPECT_NEAR(UiManager::FixedSize.x, c.fixedSize.x, 0.05);
  EXPECT_NEAR(UiManager::FixedSize.y, c.fixedSize.y, 0.05);
  auto* scaler = UiManager::Instance()->UiRoot()->UiCanvas()->CanvasScaler();
  EXPECT_EQ(scaler->matchWidthOrHeight, c.weighting);
  EXPECT_EQ(scaler->referenceResolution, Vec2(720, 1280));
  // The canvas is then exactly FixedSize big: the panels fill the screen.
  const Vec2 canvas = UiManager::Instance()->UiRoot()->UiCanvas()->Canvas()->size();
  EXPECT_NEAR(canvas.x, c.fixedSize.x, 0.05);
  EXPECT_NEAR(canvas.y, c.fixedSize.y, 0.05);
  const bool logged = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(c.logStart) != std::string::npos;
  });
  EXPECT_TRUE(logged);
}

// A weighting of 0 keeps the width of 720 and 1 keeps the height of 1280. With the long side
// divided by the short one, portrait keeps the width above 1.5 and landscape keeps the height
// above 1.5. So 1080 × 2340 (2.17) gives 720 × 1560, and 1536 × 2048 (1.33) gives 960 × 1280.
// Exactly 1.5 counts as not above: portrait gives 1280 / 1.5 = 853.33 wide, landscape 720 / 1.5 =
// 480 high. A square counts as landscape.
const AdaptCase kAdapt[] = {
    {"DesignScreen", 720, 1280, {720, 1280}, 0, "Portrait adaptive...:"},
    {"TallPhone", 1080, 2340, {720, 1560}, 0, "Portrait adaptive...:(720.0, 1560.0)"},
    {"Tablet", 1536, 2048, {960, 1280}, 1, "Portrait adaptive...:"},
    {"PortraitRatioExactlyOneAndAHalf", 1080, 1620, {853.33f, 1280}, 1, "Portrait adaptive...:"},
    {"Landscape", 1280, 720, {2275.56f, 1280}, 1, "Landscape adaptive...:"},
    {"LandscapeRatioExactlyOneAndAHalf", 1620, 1080, {720, 480}, 0, "Landscape adaptive...:"},
    {"Square", 1000, 1000, {720, 720}, 0, "Landscape adaptive...:"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScreenAdaptive, ::testing::ValuesIn(kAdapt),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameworkUiTest, AFreshManagerBuildsOneCameraCanvasAndEventSystem) {
  // A root placed in the scene by hand must not compete.
  SceneObject* handMade = SceneObject::Create("HandMadeRoot");
  handMade->AddComponent<vorn::UiRoot>();
  UiManager* m = MakeUi();
  // The root placed by hand is switched off rather than adopted, and the static uiRoot points to
  // the manager's own.
  EXPECT_FALSE(handMade->activeSelf());
  vorn::UiRoot* root = m->UiRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(vorn::UiRoot::uiRoot.get(), root);
  EXPECT_EQ(root->object().name(), "UiRoot");
  EXPECT_EQ(root->object().parent(), &m->object());
  EXPECT_EQ(root->object().transform().position(), engine::Vec3(0, 1000, 0));
  std::vector<std::string> names;
  for (SceneObject* c : root->object().children()) names.push_back(c->name());
  // Children are listed in sibling order, so this checks the order of creation as well as the
  // names.
  EXPECT_EQ(names, (std::vector<std::string>{"UiCamera", "UiCanvas", "EventSystem"}));
  EXPECT_EQ(root->object().GetComponentsInChildren<engine::Camera>().size(), 1u);
  EXPECT_EQ(world->FindAll<engine::Canvas>().size(), 1u);
  EXPECT_EQ(world->FindAll<engine::EventSystem>().size(), 1u);

  engine::Camera* cam = root->UiCamera()->Camera();
  EXPECT_EQ(cam->clearFlags, engine::ClearFlags::Depth);
  EXPECT_EQ(cam->cullingMask, engine::kUiLayerMask);
  EXPECT_EQ(cam->depth, 10);
  engine::Canvas* canvas = root->UiCanvas()->Canvas();
  EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->worldCamera.get(), cam);
  EXPECT_EQ(canvas->object().layer(), engine::kUiLayer);
  ASSERT_NE(canvas->object().GetComponent<engine::GraphicRaycaster>(), nullptr);

  // The panel root sits on the canvas with its three layers in drawing order.
  PanelRoot* panels = UiManager::PanelRoot();
  ASSERT_NE(panels, nullptr);
  EXPECT_EQ(&panels->object(), &canvas->object());
  names.clear();
  for (SceneObject* c : canvas->object().children()) names.push_back(c->name());
  // Later siblings are drawn on top, so "Tips" covers "Pop" and "Pop" covers "Win".
  EXPECT_EQ(names, (std::vector<std::string>{"Win", "Pop", "Tips"}));
  EXPECT_NE(dynamic_cast<vorn::WinPanel*>(PanelRoot::WinPanel()), nullptr);
  EXPECT_NE(dynamic_cast<vorn::TipsPanel*>(PanelRoot::TipsPanel()), nullptr);
  EXPECT_EQ(PanelRoot::PopPanel()->ParentPanel.get(), panels);
  EXPECT_EQ(PanelRoot::PopPanel()->ResPath, "Pop");

  // Setters: a zero resolution changes nothing; any mask name means "UI".
  root->UiCanvas()->SetReferenceResolution({0, 0});
  EXPECT_EQ(root->UiCanvas()->CanvasScaler()->referenceResolution, Vec2(720, 1280));
  root->UiCamera()->SetMask(1 << 3).SetMask("Default");
  EXPECT_EQ(cam->cullingMask, engine::kUiLayerMask);
}

TEST_F(FrameworkUiTest, AnEventSystemAlreadyInTheSceneIsReused) {
  SceneObject* existing = SceneObject::Create("Events");
  auto* es = existing->AddComponent<vorn::UiEventSystem>();
  // Adding the component renames its object, whatever it was called before.
  EXPECT_EQ(existing->name(), "EventSystem");
  UiManager* m = MakeUi();
  EXPECT_EQ(m->UiRoot()->UIEventSystem(), es);
  EXPECT_EQ(world->FindAll<vorn::UiEventSystem>().size(), 1u);
  EXPECT_EQ(world->FindAll<engine::EventSystem>().size(), 1u);
  // The root adopted the existing system and made no child of its own; a second one would compete
  // for input.
  EXPECT_EQ(m->UiRoot()->object().FindChild("EventSystem"), nullptr);
}

class Panels : public FrameworkUiTest {
 public:
  void SetUp() override {
    FrameworkUiTest::SetUp();
    MakeUi();
    win = PanelRoot::WinPanel();
  }
  UiPanel* win = nullptr;
};

TEST_F(Panels, TheSamePathTwiceGivesTheSamePanelFromOneCopy) {
  auto* a = win->NewChildPanel<UiMenuPanel>(kMenu, {std::any(7)});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->object().name(), "UiMenuPanel");
  // Creating a panel does not show it: it keeps the active state of its template until Show is
  // called.
  EXPECT_FALSE(a->object().activeSelf());  // as its template was stored
  EXPECT_EQ(a->ResPath, kMenu);
  ASSERT_NE(a->PanelTemplate, nullptr);
  EXPECT_EQ(a->PanelTemplate->path(), kMenu);
  ASSERT_EQ(a->Args().size(), 1u);
  a->Show();
  auto* b = win->NewChildPanel<UiMenuPanel>(kMenu, {std::any(8), std::any(9)});
  EXPECT_EQ(a, b);
  // The second request returns the cached panel, so 8 and 9 do not reach its Args. They do replace
  // the static GArgs, which therefore holds two values while the panel still has one.
  EXPECT_EQ(std::any_cast<int>(b->Args()[0]), 7);  // the cached panel keeps its arguments
  EXPECT_EQ(UiPanel::GArgs.size(), 2u);
  EXPECT_EQ(win->object().childCount(), 1);
  EXPECT_EQ(win->GetChildPanel("UiMenuPanel"), a);
  EXPECT_EQ(win->GetChildPanel<UiMenuPanel>(), a);
  EXPECT_EQ(a->ParentPanel.get(), win);
  // Every panel takes the adapted screen size, whatever its template said.
  const engine::Rect r = a->object().GetComponent<engine::RectTransform>()->rect();
  EXPECT_EQ(Vec2(r.width, r.height), UiManager::FixedSize);
}

// Because each parent has its own cache, equal names on "Win" and "Pop" do not collide, and
// closing one leaves the other alone.
TEST_F(Panels, OneNameUnderTwoParentsGivesTwoPanels) {
  auto* onWin = win->NewChildPanel<UiMenuPanel>(kMenu);
  auto* onPop = PanelRoot::PopPanel()->NewChildPanel<UiMenuPanel>(kMenu);
  ASSERT_NE(onWin, nullptr);
  ASSERT_NE(onPop, nullptr);
  EXPECT_NE(onWin, onPop);
  onWin->CloseImmediate();
  Frames(1);
  EXPECT_TRUE(onPop->object().activeSelf() == false);  // untouched, as stored
  EXPECT_EQ(PanelRoot::PopPanel()->GetChildPanel("UiMenuPanel"), onPop);
  EXPECT_EQ(win->GetChildPanel("UiMenuPanel"), nullptr);
}

TEST_F(Panels, AnotherClassUnderACachedNameGetsNothing) {
  auto* menu = win->NewChildPanel<UiMenuPanel>(kMenu);
  ASSERT_NE(menu, nullptr);
  // The path differs but ends in the same name, so the cached panel is found. It is not a
  // UiOtherPanel, so the caller gets null, and no second copy is made under that name.
  EXPECT_EQ(win->NewChildPanel<UiOtherPanel>("Other/UiMenuPanel"), nullptr);
  EXPECT_EQ(win->object().childCount(), 1);
  EXPECT_EQ(win->GetChildPanel<UiOtherPanel>(), nullptr);
  // A base-class request still finds it.
  EXPECT_EQ(win->NewChildPanel<UiPanel>(kMenu), menu);
}

// Both panels are closed at the same moment, then only one is asked for and shown again, which
// cancels its destruction.
TEST_F(Panels, ClosedPanelsSurviveAReShowAndGoSixtySecondsAfterTheClose) {
  auto* kept = win->NewChildPanel<UiMenuPanel>(kMenu);
  auto* left = PanelRoot::PopPanel()->NewChildPanel<UiMenuPanel>(kMenu);
  kept->Show();
  left->Show();
  kept->Close();
  left->Close();
  EXPECT_FALSE(kept->object().activeSelf());
  Seconds(30);
  // Asked for again within the delay: found in the cache, no new copy.
  EXPECT_EQ(win->NewChildPanel<UiMenuPanel>(kMenu), kept);
  kept->Show();
  // 30 + 31 = 61 seconds since the close, just past the delay of 60: the panel left alone is gone,
  // the one shown again is not.
  Seconds(31);
  EXPECT_FALSE(engine::Ref<UiMenuPanel>(kept).isNull());
  EXPECT_EQ(win->GetChildPanel("UiMenuPanel"), kept);
  EXPECT_EQ(PanelRoot::PopPanel()->GetChildPanel("UiMenuPanel"), nullptr);
  EXPECT_EQ(PanelRoot::PopPanel()->object().childCount(), 0);
  // The entry has to leave the map as well, not only the object from the scene.
  EXPECT_EQ(PanelRoot::PopPanel()->PanelHelper.count("UiMenuPanel"), 0u);
}

TEST_F(Panels, AClosedPanelIsNotDestroyedBeforeItsDelay) {
  auto* menu = win->NewChildPanel<UiMenuPanel>(kMenu);
  const engine::Ref<UiMenuPanel> ref(menu);
  menu->Close();
  Seconds(59);
  EXPECT_FALSE(ref.isNull());
  // 60.5 seconds in total. The reference, unlike the raw pointer, can still be asked once the
  // panel is destroyed.
  Seconds(1.5);
  EXPECT_TRUE(ref.isNull());
}

TEST_F(Panels, HideAllChildPanelHidesEveryCachedChildButNotGrandchildren) {
  auto* menu = win->NewChildPanel<UiMenuPanel>(kMenu);
  auto* plain = win->NewChildPanel<UiPanel>("Plain");
  // Created through menu, so it is cached there and not in win, whose cache is the one being
  // walked.
  auto* grandchild = menu->NewChildPanel<UiOtherPanel>("Inner");
  menu->Show();
  EXPECT_EQ(plain->object().name(), "Plain");
  EXPECT_EQ(plain->ResPath, "Plain");
  // Active without a call to Show, unlike the panel made from kMenu.
  EXPECT_TRUE(plain->object().activeSelf());
  win->HideAllChildPanel();
  EXPECT_FALSE(menu->object().activeSelf());
  EXPECT_FALSE(plain->object().activeSelf());
  // activeSelf is the object's own flag; it stays true although the hidden parent keeps it off the
  // screen.
  EXPECT_TRUE(grandchild->object().activeSelf());
}

TEST_F(Panels, MissingTemplatesAndDeadEntriesCacheNothingStale) {
  EXPECT_EQ(win->NewChildPanel<UiMenuPanel>("UI/Nowhere/UiMenuPanel"), nullptr);
  // A failed load must leave no empty entry behind, or later requests would find it in the cache.
  EXPECT_TRUE(win->PanelHelper.empty());
  win->RemovePanel("NotThere");  // nothing to do

  auto* menu = win->NewChildPanel<UiMenuPanel>(kMenu);
  // Destroying the object directly skips Close, so the cache still has an entry for it. Lookups
  // must treat that entry as absent, and the next request must replace it with a new panel.
  menu->object().Destroy();  // behind the cache's back
  Frames(1);
  EXPECT_EQ(win->GetChildPanel("UiMenuPanel"), nullptr);
  auto* again = win->NewChildPanel<UiMenuPanel>(kMenu);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(win->GetChildPanel("UiMenuPanel"), again);
}

TEST_F(Panels, TheUntypedFormAnnouncesTheNewObjectAndAddsAPlainPanel) {
  SceneObject* announced = nullptr;
  const vorn::Handler<SceneObject*> handler(this, "announce", [&](SceneObject* o) { announced = o; });
  // Registered before the panel is created, as the announcement comes during that call.
  vorn::EventControl::AddListener(nullptr, vorn::EventKey(vorn::KEvent::AddLuaComponent), handler);
  UiPanel* p = win->NewChildPanel(kMenu);
  // The handler refers to a local variable, so it is removed before the test can end, ahead of the
  // fatal check.
  vorn::EventControl::Instance().RemvoeListener(vorn::EventKey(vorn::KEvent::AddLuaComponent), handler);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(announced, &p->object());
  // typeid gives the dynamic type here, so this proves a plain UiPanel was added and not a derived
  // class chosen by name.
  EXPECT_EQ(typeid(*p), typeid(UiPanel));
  EXPECT_EQ(win->NewChildPanel(kMenu), p);
}

TEST_F(Panels, MediatorsLiveBesidePanels) {
  auto* menu = win->NewChildPanel<UiMenuPanel>(kMenu);
  auto* mediator = menu->AddMediator<vorn::UiMediator>();
  // The mediator knows its panel as soon as it is added, and the panel returns the same instance
  // when asked by type.
  EXPECT_EQ(mediator->Panel(), menu);
  EXPECT_EQ(menu->GetMediator<vorn::UiMediator>(), mediator);
}

}  // namespace
