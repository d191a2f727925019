/*
 * Sends simulated touches through the UI event system and checks which objects receive which
 * events, in what order and with what effect. Press, Move and Release only queue input; a
 * following Frames call processes it, so several actions queued together are handled within one
 * frame. Results are seen through a recorder that logs its events, through click counters on
 * buttons, or by asking for raycasts directly. Later tests cover scrolling, button visuals,
 * selection, destruction during a click and a scripted pointer that finds widgets by name.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/scripted_pointer.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Button;
using engine::EventTrigger;
using engine::PointerEventData;
using engine::SceneObject;
using engine::Vec2;
using ui_testing::UiTest;

using Log = std::vector<std::string>;

// Writes "<object>:<event>" for every pointer event it gets; drags with
// their delta.
class Recorder final : public EventTrigger {
 public:
  // Shared by all recorders of a test, so the order of events across different objects can be
  // compared as one list.
  std::shared_ptr<Log> log;
  std::vector<Vec2> drags;
  // Counted instead of logged, because it comes every frame while the object is selected and would
  // swamp the log.
  int updateSelected = 0;
  void Note(const char* what) { log->push_back(object().name() + ":" + what); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
  void OnDrag(PointerEventData& e) override {
    Note("drag");
    drags.push_back(e.delta);
  }
  void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
  void OnSelect(engine::BaseEventData&) override { Note("select"); }
  void OnDeselect(engine::BaseEventData&) override { Note("deselect"); }
  void OnUpdateSelected(engine::BaseEventData&) override { ++updateSelected; }
};

class Events : public UiTest {
 public:
  // Creates an image to catch raycasts and puts a recorder on it. The log is assigned before any
  // frame runs, since Note dereferences it without a check. A null parent means the canvas itself.
  Recorder* Target(const std::string& name, Vec2 centre, Vec2 size = {100, 100},
                   SceneObject* parent = nullptr) {
    engine::Image* img = ImageAt(parent ? parent : canvasObject, name, centre, size);
    auto* r = img->object().AddComponent<Recorder>();
    r->log = log;
    return r;
  }
  std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(Events, AClickIsADownAndAnUpOnTheSameObject) {
  Target("A", {-100, 0});
  Target("B", {100, 0});
  Press(Px({-100, 0}));
  Frames(1);
  Release(Px({-100, 5}));  // a wobble under the drag threshold
  Frames(1);
  // Selection comes before the down event, and exit follows the click because a lifted touch no
  // longer hovers over anything.
  EXPECT_EQ(*log, (Log{"A:enter", "A:select", "A:down", "A:up", "A:click", "A:exit"}));

  log->clear();
  Press(Px({-100, 0}));
  Frames(1);
  Release(Px({100, 0}));  // lifted over B
  Frames(1);
  // The release carries the only movement, so a whole drag happens in this one frame. Up and
  // enddrag still go to A, where the press began, while B gets the drop. There is no click, and no
  // select either, because A is still selected from before.
  EXPECT_EQ(*log, (Log{"A:enter", "A:down", "A:exit", "B:enter", "A:begindrag", "A:drag", "A:up", "B:drop",
                       "A:enddrag", "B:exit"}));

  log->clear();
  Press(Px({100, 0}));  // press and release inside one frame still click
  Release(Px({100, 0}));
  Frames(1);
  EXPECT_EQ(*log, (Log{"B:enter", "A:deselect", "B:select", "B:down", "B:up", "B:click", "B:exit"}));
}

TEST_F(Events, DragsGoToThePressedObjectWithTheMovementSinceTheLastEvent) {
  Recorder* a = Target("A", {-100, 0});
  Recorder* b = Target("B", {100, 0});
  Press(Px({-100, 0}));
  Frames(1);
  Move(Px({-95, 0}));  // under the 10 px threshold: no drag yet
  Frames(1);
  EXPECT_TRUE(a->drags.empty());
  // Seven moves of 30. The first goes from -95 to -65, so its delta is 30 and not the 35 since the
  // press: the small move under the threshold is not added on. From x 55 onwards the finger is
  // over B, yet A keeps receiving the drag.
  for (int x = -65; x <= 115; x += 30) {
    Move(Px({static_cast<float>(x), 0}));
    Frames(1);
  }
  Release(Px({115, 0}));
  Frames(1);
  ASSERT_EQ(a->drags.size(), 7u);
  EXPECT_EQ(a->drags.front(), Vec2(30, 0));
  for (Vec2 d : a->drags) EXPECT_EQ(d, Vec2(30, 0));
  EXPECT_TRUE(b->drags.empty());
  // The finger slid onto B: A was left, B entered; no click anywhere.
  EXPECT_NE(std::find(log->begin(), log->end(), "B:enter"), log->end());
  EXPECT_EQ(std::count(log->begin(), log->end(), "A:click") + std::count(log->begin(), log->end(), "B:click"),
            0);
}

TEST_F(Events, ClicksOnALabelReachTheButtonBelowIt) {
  Button* button = ButtonAt(canvasObject, "Btn_Start", {0, 0}, {200, 80});
  SceneObject* label = Rect(&button->object(), "Label", {0, 0}, {200, 80});
  label->AddComponent<engine::Text>()->text = "Start";
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The label is the topmost hit but has no click handler, so the press has to travel up to its
  // parent, the button.
  const auto hits = events->RaycastAll(Px({0, 0}));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object(), label);  // the label is drawn over its button
  Press(Px({0, 0}));
  Release(Px({0, 0}));
  Frames(1);
  EXPECT_EQ(clicks, 1);

  // The button still lies under the finger, but a press on it may no longer run its listeners.
  button->SetInteractable(false);
  Press(Px({0, 0}));
  Release(Px({0, 0}));
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Events, RaycastsReturnEveryHitTopmostFirst) {
  SceneObject* back = ImageAt(canvasObject, "Back", {0, 0}, {300, 300})->object().root();
  (void)back;
  ImageAt(canvasObject, "Front", {50, 0}, {300, 300});
  ImageAt(canvasObject, "Ghost", {0, 0}, {300, 300})->raycastTarget = false;
  // A canvas later in the hierarchy but sorted below the first one.
  SceneObject* lowObject = SceneObject::Create("Low");
  auto* low = lowObject->AddComponent<engine::Canvas>();
  low->sortingOrder = -1;
  // A canvas takes part in raycasts only through this component; the Blind canvas below is left
  // without one.
  lowObject->AddComponent<engine::GraphicRaycaster>();
  ImageAt(lowObject, "LowImage", {0, 0}, {300, 300});
  // A canvas sorted on top that no raycaster looks at.
  SceneObject* blindObject = SceneObject::Create("Blind");
  blindObject->AddComponent<engine::Canvas>()->sortingOrder = 5;
  ImageAt(blindObject, "Unseen", {0, 0}, {300, 300});
  // A masked child sticking out of its mask is hit only inside it.
  SceneObject* mask = Rect(canvasObject, "Mask", {0, 0}, {40, 40});
  mask->AddComponent<engine::RectMask2D>();
  ImageAt(mask, "Masked", {0, 0}, {400, 400});

  std::vector<std::string> names;
  // At x 10 the point is inside the mask, which spans -20 to 20, and inside Front, which spans
  // -100 to 200. At -140 it is outside both, so only Back and the low canvas remain.
  for (const auto& h : events->RaycastAll(Px({10, 0}))) names.push_back(h.object()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Masked", "Front", "Back", "LowImage"}));
  names.clear();
  for (const auto& h : events->RaycastAll(Px({-140, 0}))) names.push_back(h.object()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Back", "LowImage"}));

  // Draw order agrees: the blind canvas is drawn last, the low one first.
  const auto lists = engine::CollectUiDrawList(*world);
  // Drawing covers all three canvases, including the one raycasts ignore, in ascending sorting
  // order.
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].canvas, low);
  EXPECT_EQ(lists[2].canvas->object().name(), "Blind");
  EXPECT_TRUE(events->IsPointerOverGameObject(Px({0, 0})));
  EXPECT_FALSE(events->IsPointerOverGameObject(Px({300, 500})));
}

TEST_F(Events, DraggingAScrollViewCancelsTheClickOfTheButtonPressed) {
  SceneObject* view = Rect(canvasObject, "ScrlRect_List", {0, 0}, {300, 300});
  view->AddComponent<engine::Image>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  // Without inertia the content stops with the finger, so its position can be compared exactly.
  scroll->inertia = false;
  SceneObject* content = Rect(view, "Content", {0, -300}, {300, 900});  // 300 above, 900 tall: room to scroll
  scroll->content = content->GetComponent<engine::RectTransform>();
  // The button's 300 inside the content cancels the content's -300, which puts it at the centre of
  // the view, right under the press.
  Button* button = ButtonAt(content, "Btn_Item", {0, 300}, {200, 100});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  Press(Px({0, 0}));
  Frames(1);
  EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Pressed);
  for (int y = 20; y <= 100; y += 20) {
    Move(Px({0, static_cast<float>(y)}));
    Frames(1);
  }
  // Once the scroll view takes over the drag, the button has to drop its pressed look even though
  // the finger is still down.
  EXPECT_NE(button->currentSelectionState(), engine::SelectionState::Pressed);
  Release(Px({0, 100}));
  Frames(1);
  EXPECT_EQ(clicks, 0);
  // The content followed the finger from the moment the drag began (20 px
  // in, past the threshold).
  EXPECT_NEAR(content->GetComponent<engine::RectTransform>()->anchoredPosition().y, -300 + 80, 1e-3);

  // Clamped: dragging far down stops with the content's top at the view's top.
  Press(Px({0, 0}));
  // All moves are queued within one frame. The content is at -220 and has only 80 units left
  // before its top meets the view's top, far less than the 600 dragged.
  for (int y = -100; y >= -600; y -= 100) Move(Px({0, static_cast<float>(y)}));
  Release(Px({0, -600}));
  Frames(1);
  EXPECT_NEAR(content->GetComponent<engine::RectTransform>()->anchoredPosition().y, -300, 1e-3);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4);
}

TEST_F(Events, ButtonsShowTheirStateAsTouchesComeAndGo) {
  Button* button = ButtonAt(canvasObject, "Btn_Tab", {0, 0}, {100, 100});
  button->transition = engine::Transition::SpriteSwap;
  // Only the pressed sprite is set, so after the release the Selected state falls back to the
  // image's own sprite, which the swap never overwrote.
  button->spriteState.pressedSprite = "UI/Sprites/tab_down";
  auto* img = button->image();
  ASSERT_NE(img, nullptr);
  img->sprite = "UI/Sprites/tab";
  Press(Px({0, 0}));
  Frames(1);
  EXPECT_EQ(img->activeSprite(), "UI/Sprites/tab_down");
  Release(Px({0, 0}));
  Frames(1);
  EXPECT_EQ(img->activeSprite(), "UI/Sprites/tab");
  EXPECT_EQ(button->currentSelectionState(), engine::SelectionState::Selected);

  button->transition = engine::Transition::ColorTint;
  Press(Px({0, 0}));
  Frames(1);
  EXPECT_EQ(img->tint, button->colors.pressedColor);
  EXPECT_EQ(img->color, (engine::Color{1, 1, 1, 1}));  // the authored colour is untouched
  // Switched off while still pressed. The tint has to return to white at once, with no frame in
  // between, or the button would come back looking pressed.
  button->object().SetActive(false);
  EXPECT_EQ(img->tint, (engine::Color{1, 1, 1, 1}));
}

TEST_F(Events, TheSelectedObjectGetsUpdateSelectEveryFrame) {
  Recorder* a = Target("A", {-100, 0});
  Press(Px({-100, 0}));
  Release(Px({-100, 0}));
  Frames(1);
  EXPECT_EQ(events->currentSelectedGameObject(), &a->object());
  // Taken as a baseline, so the test does not depend on whether the frame of the press already
  // counted.
  const int first = a->updateSelected;
  Frames(3);
  EXPECT_EQ(a->updateSelected, first + 3);
  // Pressing empty space clears the selection, and the object that loses it is told.
  Press(Px({300, 600}));  // nothing there
  Frames(1);
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(log->back(), "A:deselect");
}

TEST_F(Events, HandlersMayDestroyWhatTheyHandle) {
  Button* button = ButtonAt(canvasObject, "Btn_Close", {0, 0}, {100, 100});
  // The pointer is captured by value, and the object is destroyed while its own click is being
  // delivered, so the event system must not rely on it after the handler returns.
  button->onClick.AddListener([button] { button->object().Destroy(); });
  Press(Px({0, 0}));
  Release(Px({0, 0}));
  Press(Px({0, 0}));  // a second tap in the same frame finds nothing to press
  Release(Px({0, 0}));
  Frames(2);
  EXPECT_EQ(canvasObject->FindChild("Btn_Close"), nullptr);
}

TEST_F(Events, TheScriptedPointerTapsNamedWidgetsThroughTheCanvasScale) {
  world->screen() = engine::Screen{1080, 1920};
  auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  // The screen is 1.5 times the reference in both directions, so 720 canvas units fill 1080
  // pixels.
  scaler->referenceResolution = {720, 1280};
  Button* left = ButtonAt(canvasObject, "Btn_Left", {-200, 0}, {100, 100});
  Button* right = ButtonAt(canvasObject, "Btn_Right", {200, 0}, {100, 100});
  std::vector<std::string> clicked;
  left->onClick.AddListener([&] { clicked.push_back("left"); });
  right->onClick.AddListener([&] { clicked.push_back("right"); });

  auto& pointer = engine::ScriptedPointer::Get();
  EXPECT_TRUE(pointer.Tap("Btn_Right"));
  // The canvas centre is at (360, 640), so this point is the middle of the left button, which sits
  // 200 to the left of it.
  pointer.TapCanvas(*canvas, {360 - 200, 640});  // canvas units from the bottom left
  EXPECT_FALSE(pointer.Tap("Btn_Missing"));
  // Each of the two taps takes two frames, and the failed one queued nothing.
  EXPECT_EQ(pointer.framesLeft(), 4);
  Frames(4);
  EXPECT_TRUE(pointer.idle());
  EXPECT_EQ(clicked, (std::vector<std::string>{"right", "left"}));

  Recorder* pad = Target("Pad", {0, 300}, {300, 300});
  // Placed at 300 up, the pad is clear of the two buttons. The deltas are summed, so the check
  // does not depend on how the movement is split over the five steps.
  EXPECT_TRUE(pointer.Drag("Pad", {100, 0}, 5));
  Frames(6);
  Vec2 sum(0, 0);
  for (Vec2 d : pad->drags) sum += d;
  EXPECT_NEAR(sum.x, 150, 1e-3);  // 100 canvas units are 150 pixels
}

}  // namespace
