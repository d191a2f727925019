/*
 * Drives the joystick, tab buttons, pass-through overlays and on/off buttons with simulated
 * pointer input on a real canvas. Input is only queued, by the fixture's helpers or by the
 * scripted pointer, and takes effect when Frames advances the world, so checks come after that
 * call. Components also do their start work in the first frame, which lets a test set fields on a
 * new stick beforehand. Positions are written in two spaces: pointer events use screen pixels from
 * the bottom-left corner, while anchored positions are canvas units from the centre.
 */
#include "framework/ui/input_widgets.h"

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scripted_pointer.h"
#include "engine/ui/selectable.h"
#include "framework/ui/event_trigger_listener.h"
#include "framework/ui/joystick.h"
#include "framework/ui/scene_extend_ui.h"
#include "ui_fixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using framework_ui_tests::FrameworkUiTest;
using vorn::Joystick;
using vorn::JoystickData;

// An overlay canvas (world units are pixels) with an event system.
class Widgets : public FrameworkUiTest {
 public:
  void SetUp() override {
    FrameworkUiTest::SetUp();
    canvasObject = SceneObject::Create("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    SceneObject* es = SceneObject::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::PointerInputModule>();
  }
  // The Image makes the object something the raycaster can hit. Later siblings are drawn over
  // earlier ones, so creation order decides who receives a tap.
  SceneObject* ImageAt(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->SetAnchoredPosition(centre);
    r->SetSizeDelta(size);
    o->AddComponent<engine::Image>();
    return o;
  }
  // These three only queue an event; several may be queued and handled within one frame.
  void Press(Vec2 px) { world->input().Queue(engine::PointerEvent{engine::PointerEvent::Press, px}); }
  void Move(Vec2 px) { world->input().Queue(engine::PointerEvent{engine::PointerEvent::Move, px}); }
  void Release(Vec2 px) { world->input().Queue(engine::PointerEvent{engine::PointerEvent::Release, px}); }

  SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

class Stick : public Widgets {
 public:
  void SetUp() override {
    Widgets::SetUp();
    // On the 720 × 1280 canvas the centre is (360, 640), so this offset puts the base at (160,
    // 240), the home position the tests compare with.
    base = ImageAt(canvasObject, "Joystick", {-200, -400}, {300, 300});
    knob = ImageAt(base, "Knob", {0, 0}, {120, 120});
    stick = base->AddComponent<Joystick>();
    // The knob is assigned after the component is added; this is in time because the stick starts
    // with the first frame.
    stick->joystick = knob;
    stick->OnTouchDown = [this] { log.push_back("down"); };
    stick->OnTouchUp = [this] { log.push_back("up"); };
    stick->OnTouchMove = [this](const JoystickData& d) {
      log.push_back("move");
      last = d;
    };
  }
  // Relative to the base, in canvas units, so it reads (0, 0) whenever the knob is at rest,
  // wherever the base has moved.
  Vec2 KnobLocal() const { return Vec2(knob->transform().localPosition()); }

  SceneObject* base = nullptr;
  SceneObject* knob = nullptr;
  Joystick* stick = nullptr;
  std::vector<std::string> log;
  JoystickData last;
};

struct StickCase {
  const char* name;
  Vec2 offset;  // pointer from the press, pixels
  Vec2 knob;    // knob offset, canvas units
  float power, radians, angle, angle360;
};

class StickReports : public Stick, public ::testing::WithParamInterface<StickCase> {};

// Follows one whole touch: press, move, hold and release. The base jumps to the press, the knob
// follows the pointer from there, and both return on release.
TEST_P(StickReports, KnobPowerAndAngles) {
  const StickCase& c = GetParam();
  Frames(1);  // the stick starts
  const Vec2 press(300, 400);
  Press(press);
  Frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"down"});  // no report while on the origin
  EXPECT_NEAR(glm::length(base->transform().position() - Vec3(press, 0)), 0, 1e-3);  // the base jumped there
  Move(press + c.offset);
  Frames(1);
  // The knob stops 200 units from the origin, and power is its distance divided by 200: 50 gives
  // 0.25, while 300 is cut to 200 and gives 1.
  EXPECT_NEAR(KnobLocal().x, c.knob.x, 1e-3);
  EXPECT_NEAR(KnobLocal().y, c.knob.y, 1e-3);
  EXPECT_NEAR(last.power, c.power, 1e-5);
  EXPECT_NEAR(last.radians, c.radians, 1e-5);
  EXPECT_NEAR(last.angle, c.angle, 1e-3);
  EXPECT_NEAR(last.angle360, c.angle360, 1e-3);
  // x and y are the direction alone, with length 1; how far the stick is pushed is told by power.
  EXPECT_NEAR(last.x, std::cos(c.radians), 1e-5);
  EXPECT_NEAR(last.y, std::sin(c.radians), 1e-5);
  Frames(1);  // held still: it reports again
  // The three entries are "down" and two "move" reports, one for each frame off the origin.
  EXPECT_EQ(log.size(), 3u);
  Release(press + c.offset);
  Frames(1);
  EXPECT_EQ(log.back(), "up");
  EXPECT_EQ(KnobLocal(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(base->transform().position() - Vec3(160, 240, 0)), 0, 1e-3);  // home again
}

// angle runs through negative values below the horizontal and angle360 adds 360 to those, so
// straight down is -90 and 270. For "UpLeft" the distance is about 141.42, hence a power of
// 0.7071.
const StickCase kSticks[] = {
    {"FiftyRight", {50, 0}, {50, 0}, 0.25f, 0, 0, 0},
    {"ThreeHundredDown", {0, -300}, {0, -200}, 1, -1.5707964f, -90, 270},
    {"UpLeft", {-100, 100}, {-100, 100}, 0.70710677f, 2.3561945f, 135, 135},
};
INSTANTIATE_TEST_SUITE_P(Cases, StickReports, ::testing::ValuesIn(kSticks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stick, DistancesAreInCanvasUnits) {
  // Twice the design size with a factor of 2 leaves the canvas at 720 × 1280 units.
  world->screen() = engine::Screen{1440, 2560};
  auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->scaleFactor = 2;
  Frames(1);
  EXPECT_EQ(stick->scaleFactor, 2);
  Press({600, 800});
  Frames(1);
  Move({700, 800});  // 100 pixels are 50 canvas units
  Frames(1);
  EXPECT_NEAR(KnobLocal().x, 50, 1e-3);
  EXPECT_NEAR(last.power, 0.25f, 1e-5);
}

TEST_F(Stick, TheTouchAreaIsHalfOpen) {
  // The area is given as fractions of the screen: x, y, width, height. Its right edge is 0.5 × 720
  // = 360, and that edge is excluded, so 359 is the last column that counts.
  stick->touchArea = {0, 0, 0.5f, 1};
  Frames(1);
  Press({360, 640});  // exactly half the width: outside
  Frames(1);
  Move({400, 700});
  Frames(1);
  // A touch that began outside is ignored as it moves: neither the knob nor the base follows it.
  EXPECT_EQ(KnobLocal(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(base->transform().position() - Vec3(160, 240, 0)), 0, 1e-3);
  Release({400, 700});
  Frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"up"});  // the release still reports
  Press({359, 640});
  Frames(1);
  EXPECT_EQ(log.back(), "down");
}

TEST_F(Stick, AreasInCanvasUnitsAreConvertedAtStart) {
  // The start divides by the canvas size, 360 / 720 and 1280 / 1280, so the stored area then holds
  // fractions.
  stick->touchArea = {0, 0, 360, 1280};  // the left half of the 720 × 1280 canvas
  Frames(1);
  EXPECT_NEAR(stick->touchArea.width, 0.5f, 1e-6);
  EXPECT_NEAR(stick->touchArea.height, 1, 1e-6);
}

TEST_F(Stick, VisibilityBeforeTheStartAppliesAtTheStart) {
  stick->SetVisible(false);
  // Before the first frame the request is only remembered, so the image is still enabled here.
  EXPECT_TRUE(base->GetComponent<engine::Image>()->enabled());
  Frames(1);
  EXPECT_FALSE(base->GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(knob->GetComponent<engine::Image>()->enabled());
  // Invisible, it still works.
  Press({300, 400});
  Frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"down"});
}

TEST_F(Stick, SwitchingOffMidDragPutsItBackWithoutARelease) {
  Frames(1);
  Press({300, 400});
  Frames(1);
  Move({350, 400});
  Frames(1);
  stick->SetStickEnabled(false);
  // Switching off resets the knob at once, with no frame in between.
  EXPECT_EQ(KnobLocal(), Vec2(0, 0));
  Move({400, 400});
  Release({400, 400});
  Frames(1);
  // The move and release queued while it was off leave no trace, so a listener waiting for "up"
  // does not get one in this case.
  EXPECT_EQ(log, (std::vector<std::string>{"down", "move"}));
  stick->SetStickEnabled(true);
  stick->locked = true;
  Press({100, 100});  // locked: the base stays, the knob's middle is the origin
  Frames(1);
  Move({100, 150});
  Frames(1);
  EXPECT_NEAR(glm::length(base->transform().position() - Vec3(160, 240, 0)), 0, 1e-3);
  EXPECT_EQ(stick->touchOrigin, Vec3(160, 240, 0));
  // The pointer at (100, 150) is 60 left of and 90 below the origin (160, 240), so the angle is
  // about -123.7 degrees, though the press itself was at (100, 100).
  EXPECT_NEAR(last.angle, std::atan2(-90.0f, -60.0f) * engine::kRad2Deg, 1e-3);
}

TEST_F(Widgets, OnClickKeepsOnlyTheLastCallbackAndDragsPassTheirDelta) {
  // The pad covers the whole canvas, so the drag below begins and ends on it.
  SceneObject* pad = ImageAt(canvasObject, "DragImg", {0, 0}, {720, 1280});
  std::vector<std::string> calls;
  vorn::SceneExtend::OnClick(pad, [&](SceneObject*) { calls.push_back("first"); });
  vorn::SceneExtend::OnClick(pad, [&](SceneObject* o) { calls.push_back("second " + o->name()); });
  vorn::SceneExtend::OnClick(pad, nullptr);  // nothing given: nothing replaced
  vorn::SceneExtend::OnUp(pad, [&](SceneObject*) { calls.push_back("up"); });
  Vec2 dragged(0, 0);
  vorn::SceneExtend::OnDrag(pad, [&](Vec2 d) { dragged += d; });
  auto& pointer = engine::ScriptedPointer::Get();
  pointer.Tap("DragImg");
  Frames(2);
  // "first" is missing because the second callback replaced it, and the release is reported before
  // the click.
  EXPECT_EQ(calls, (std::vector<std::string>{"up", "second DragImg"}));
  // All the handlers set above share one listener component; each call reuses the one already
  // there.
  EXPECT_EQ(pad->GetComponents<vorn::EventTriggerListener>().size(), 1u);
  pointer.Drag({100, 100}, {100, 400}, 10);
  // Ten steps need one frame more than their number. The deltas add up to the full distance, 400 -
  // 100 = 300.
  Frames(11);
  EXPECT_NEAR(dragged.y, 300, 1e-3);
  EXPECT_EQ(dragged.x, 0);
}

// The Button and its highlighted sprite are set before the tab component is added, which takes
// HighSprite from them.
SceneObject* TabButton(Widgets& t, const std::string& name, int group, float x) {
  SceneObject* o = t.ImageAt(t.canvasObject, name, {x, 0}, {100, 80});
  o->GetComponent<engine::Image>()->sprite = name + "_normal";
  o->AddComponent<engine::Button>()->spriteState.highlightedSprite = name + "_high";
  o->AddComponent<vorn::STabButton>()->GroupId = group;
  return o;
}

TEST_F(Widgets, TabButtonsHighlightOnePerGroup) {
  SceneObject* a = TabButton(*this, "Btn_Classic", 0, -200);
  SceneObject* b = TabButton(*this, "Btn_Coin", 0, 0);
  SceneObject* c = TabButton(*this, "Btn_Teshu", 1, 200);
  const auto sprite = [](SceneObject* o) { return o->GetComponent<engine::Image>()->sprite; };
  a->GetComponent<vorn::STabButton>()->GroupId = 0;
  c->GetComponent<vorn::STabButton>()->GroupId = 1;
  EXPECT_EQ(a->GetComponent<vorn::STabButton>()->HighSprite, "Btn_Classic_high");
  EXPECT_EQ(a->GetComponent<engine::Button>()->transition, engine::Transition::SpriteSwap);

  auto& pointer = engine::ScriptedPointer::Get();
  pointer.Tap("Btn_Classic");
  pointer.Tap("Btn_Teshu");
  pointer.Tap("Btn_Coin");
  // Three taps at two frames each.
  Frames(6);
  // Tapping "Btn_Coin" put back the normal sprite of "Btn_Classic", which had been highlighted in
  // the same group 0.
  EXPECT_EQ(sprite(a), "Btn_Classic_normal");
  EXPECT_EQ(sprite(b), "Btn_Coin_high");
  EXPECT_EQ(sprite(c), "Btn_Teshu_high");  // another group is left alone

  vorn::STabButtonGroup::SetGroupToNormal(1);
  EXPECT_EQ(sprite(c), "Btn_Teshu_normal");
  EXPECT_EQ(sprite(b), "Btn_Coin_high");
  // This button is already listed, and adding it again leaves the count at three.
  vorn::STabButtonGroup::AddTabButton(b->GetComponent<vorn::STabButton>());
  EXPECT_EQ(vorn::STabButtonGroup::_tabButtonBuffer.size(), 3u);
  b->Destroy();
  Frames(1);
  vorn::STabButtonGroup::SetGroupToNormal(0);  // a destroyed button stays listed but is skipped
  EXPECT_EQ(vorn::STabButtonGroup::_tabButtonBuffer.size(), 3u);
  vorn::STabButtonGroup::Clear();
  EXPECT_TRUE(vorn::STabButtonGroup::_tabButtonBuffer.empty());
}

TEST_F(Widgets, APassingOverlayLetsTheButtonBelowBeClicked) {
  SceneObject* button = ImageAt(canvasObject, "Btn_Below", {0, 0}, {200, 100});
  int clicks = 0, downs = 0;
  button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  vorn::SceneExtend::OnDown(button, [&](SceneObject*) { ++downs; });
  // Created after the button, so it lies on top and is hit first.
  SceneObject* overlay = ImageAt(canvasObject, "Overlay", {0, 0}, {720, 1280});
  auto& pointer = engine::ScriptedPointer::Get();
  pointer.Tap({360, 640});
  Frames(2);
  EXPECT_EQ(clicks, 0);  // swallowed by the overlay
  overlay->AddComponent<vorn::SUiPassEvent>();
  // A second passing overlay must not send the events round for ever.
  ImageAt(canvasObject, "Overlay2", {0, 0}, {720, 1280})->AddComponent<vorn::SUiPassEvent>();
  pointer.Tap({360, 640});
  Frames(2);
  EXPECT_EQ(clicks, 1);  // once, though a button takes both submit and click
  // One for two taps: the first tap's press did not get through the overlay either.
  EXPECT_EQ(downs, 1);
}

TEST_F(Widgets, OnOffButtonsShowOneOfTheirTwoChildren) {
  SceneObject* sound = ImageAt(canvasObject, "Btn_Sound", {0, 0}, {100, 100});
  SceneObject* on = ImageAt(sound, "On", {0, 0}, {10, 10});
  // The child names differ in letter case, "On" and "off", and both are found.
  SceneObject* off = ImageAt(sound, "off", {0, 0}, {10, 10});
  auto* toggle = sound->AddComponent<vorn::SButtonOnOrOff>();
  // The right child is shown as soon as the component is added, before any frame.
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(toggle->Btn->transition, engine::Transition::None);
  engine::ScriptedPointer::Get().Tap("Btn_Sound");
  Frames(2);
  EXPECT_FALSE(toggle->On);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
}

}  // namespace
