/*
 * Loads one widget template from the test assets and checks its components, first as loaded and
 * then in use. The fixture builds a fresh copy for each test, and the tests find widgets by their
 * path below its root. Input comes either from the scripted pointer, which needs frames to run
 * before its effect is checked, or from direct calls such as SetValue and Insert, whose results
 * are read at once. Listeners are added after loading, so what they record comes from the test's
 * own actions.
 */
#include <filesystem>

#include "engine/assets/instantiate.h"
#include "engine/assets/resource_store.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scripted_pointer.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Image;
using engine::InputField;
using engine::RectTransform;
using engine::SceneObject;
using engine::ScriptedPointer;
using engine::Slider;
using engine::Toggle;
using engine::Vec2;

// The widget template of this folder, on a 1080 × 1920 screen (scale 1.5).
class Widgets : public testing_support::WorldTest {
 public:
  // The order matters: the component types are registered and the resource root is set before
  // Instantiate needs them, and the old root is read before it is replaced. If the template fails
  // to load, the ASSERT makes gtest skip the test body, so tests can use root unchecked.
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterEngineComponents();
    engine::RegisterUiComponents();
    previousRoot_ = engine::ResourceStore::Root();
    engine::ResourceStore::SetRoot((std::filesystem::path(SINKHOLE_TESTS_DIR) / "engine_ui" / "assets").string());
    world->screen() = engine::Screen{1080, 1920};
    root = engine::Instantiate("UI/Test/Widgets");
    ASSERT_NE(root, nullptr);
  }
  // The resource root is shared by the whole process, so it is put back for the tests that run
  // after this one.
  void TearDown() override {
    WorldTest::TearDown();
    engine::ResourceStore::SetRoot(previousRoot_);
  }
  // Gives null both when the path is not found and when the object there has no T, so a wrong path
  // in a test shows up as a null pointer.
  template <class T>
  T* Get(const char* path) {
    SceneObject* o = root->FindChild(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  ScriptedPointer& pointer() { return ScriptedPointer::Get(); }

  SceneObject* root = nullptr;

 private:
  std::string previousRoot_;
};

TEST_F(Widgets, EveryComponentLoadsItsTemplateFields) {
  auto* canvas = root->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 3);
  // 1080 / 720 and 1920 / 1280 are both 1.5, so width and height ask for the same scale.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);

  auto* bar = Get<Image>("Img_Progress");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->type, engine::ImageType::Filled);
  EXPECT_EQ(bar->fillMethod, engine::FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
  EXPECT_EQ(bar->material, "UI/Grey");
  EXPECT_FALSE(bar->raycastTarget);
  EXPECT_EQ(bar->color, (engine::Color{0x33 / 255.0f, 0xcc / 255.0f, 0x66 / 255.0f, 1}));
  // A bar across the top of the 720 × 1280 canvas with 20-unit margins.
  const auto corners = bar->rectTransform().GetCanvasCorners();
  // Corner 1 is the top left and corner 3 the bottom right, with y growing upwards: 1280 - 20 =
  // 1260 at the top, and a bar 680 wide and 30 high.
  EXPECT_NEAR(corners[1].x, 20, 1e-3);
  EXPECT_NEAR(corners[1].y, 1260, 1e-3);
  EXPECT_NEAR(corners[3].x, 700, 1e-3);
  EXPECT_NEAR(corners[3].y, 1230, 1e-3);

  auto* title = Get<engine::Text>("Lab_Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fontSize, 48);
  EXPECT_EQ(title->alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(title->fontStyle, engine::FontStyle::Bold);
  EXPECT_EQ(title->displayText(), "关卡 7");
  // "position" stands for the anchored position when none is given.
  EXPECT_EQ(title->rectTransform().anchoredPosition(), Vec2(0, 400));

  auto* icon = Get<engine::RawImage>("RawImg_Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->texture, "UI/Sprites/icon");
  EXPECT_EQ(icon->uvRect, (engine::Rect{0, 0, 0.5f, 1}));

  auto* ok = Get<engine::Button>("Btn_Ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->transition, engine::Transition::SpriteSwap);
  EXPECT_EQ(ok->image(), Get<Image>("Btn_Ok"));
  EXPECT_EQ(ok->spriteState.pressedSprite, "UI/Sprites/btn_down");

  EXPECT_EQ(Get<Slider>("Slider_Volume")->value(), 3);
  EXPECT_FLOAT_EQ(Get<engine::Scrollbar>("Scrlbar_V")->size(), 0.25f);
  EXPECT_EQ(Get<engine::ScrollRect>("ScrlRect_List")->movementType, engine::MovementType::Clamped);
  EXPECT_EQ(Get<InputField>("Input_Name")->text(), "123");  // letters filtered out of a number field
  EXPECT_EQ(Get<engine::EventSystem>("EventSystem")->pixelDragThreshold, 8);
}

TEST_F(Widgets, TogglesInAGroupKeepOneOn) {
  auto* sound = Get<Toggle>("Tgl_Sound");
  auto* shake = Get<Toggle>("Tgl_Shake");
  EXPECT_TRUE(sound->isOn());
  EXPECT_FALSE(shake->isOn());
  EXPECT_FALSE(Get<Image>("Tgl_Shake/Check")->enabled());
  std::vector<bool> soundChanges;
  sound->onValueChanged.AddListener([&](bool on) { soundChanges.push_back(on); });

  ASSERT_TRUE(pointer().Tap("Tgl_Shake"));
  Frames(3);
  EXPECT_TRUE(shake->isOn());
  EXPECT_FALSE(sound->isOn());
  EXPECT_TRUE(Get<Image>("Tgl_Shake/Check")->enabled());
  // Sound was never tapped: the group switched it off when Shake came on, and its listener heard
  // of that exactly once.
  EXPECT_EQ(soundChanges, std::vector<bool>{false});

  ASSERT_TRUE(pointer().Tap("Tgl_Shake"));  // the only one on stays on
  Frames(3);
  EXPECT_TRUE(shake->isOn());
  Get<engine::ToggleGroup>("Group")->allowSwitchOff = true;
  ASSERT_TRUE(pointer().Tap("Tgl_Shake"));
  Frames(3);
  EXPECT_FALSE(shake->isOn());
}

TEST_F(Widgets, SlidersFollowThePointerAndMoveTheirFillAndHandle) {
  auto* slider = Get<Slider>("Slider_Volume");
  auto* fill = Get<RectTransform>("Slider_Volume/Fill");
  auto* handle = Get<RectTransform>("Slider_Volume/Handle");
  // The value 3 on a scale of 0 to 10 puts the end of the fill at 0.3 of the track.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
  float reported = -1;
  slider->onValueChanged.AddListener([&](float v) { reported = v; });
  // 3/4 along the 400-unit track: canvas x = 360 - 200 + 300.
  pointer().TapCanvas(*root->GetComponent<engine::Canvas>(), {460, 640 + 150});
  Frames(3);
  EXPECT_EQ(slider->value(), 8);  // 7.5 rounds to a whole 8
  EXPECT_EQ(reported, 8);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.8f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.8f);

  slider->direction = engine::SliderDirection::RightToLeft;
  slider->SetValue(2);
  // From right to left the fill hangs on the right end: for 2 out of 10 it runs from 1 - 0.2 = 0.8
  // to 1.
  EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.8f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);
  // Values beyond the end of the range are clamped, not refused.
  slider->SetValue(99);
  EXPECT_EQ(slider->value(), 10);
}

TEST_F(Widgets, ScrollViewsGlideAfterAFlingAndDriveTheirScrollbar) {
  auto* scroll = Get<engine::ScrollRect>("ScrlRect_List");
  auto* bar = Get<engine::Scrollbar>("Scrlbar_V");
  auto* content = Get<RectTransform>("ScrlRect_List/Content");
  const float startY = content->anchoredPosition().y;
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4);  // at the top
  // The bar's size is the visible share of the content. Together with the travel of 900 checked at
  // the end, it fits a view of 300 over content of 1200: 300 / 1200 = 0.25 and 1200 - 300 = 900.
  EXPECT_NEAR(bar->size(), 0.25f, 1e-4);
  ASSERT_TRUE(pointer().Drag("ScrlRect_List", {0, 120}, 4));
  Frames(5);
  const float afterDrag = content->anchoredPosition().y;
  EXPECT_GT(afterDrag, startY + 50);
  Frames(30);  // inertia keeps it going for a while, slower and slower
  EXPECT_GT(content->anchoredPosition().y, afterDrag);
  EXPECT_LT(bar->value(), 1);
  // The link works both ways: here the content has moved the bar, and below the bar moves the
  // content.
  EXPECT_NEAR(bar->value(), scroll->normalizedPosition().y, 1e-4);

  bar->SetValue(0);  // the scroll bar moves the content to the bottom end
  EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4);
  EXPECT_NEAR(content->anchoredPosition().y, startY + 900, 1e-2);
}

TEST_F(Widgets, DraggingAScrollbarHandleMovesItsValue) {
  auto* bar = Get<engine::Scrollbar>("Scrlbar_V");
  // Puts the handle at the top, where the distances below start; the listener comes after it, so
  // this change is not what gets reported.
  bar->SetValue(1);
  float reported = -1;
  bar->onValueChanged.AddListener([&](float v) { reported = v; });
  // The handle covers the top quarter of the 300-unit track; 150 units down
  // out of the 225 it can travel.
  ASSERT_TRUE(pointer().Drag("Scrlbar_V/Handle", {0, -150}, 6, root));
  Frames(8);
  // The handle is 0.25 * 300 = 75 units long, which leaves 300 - 75 = 225 to travel; 150 of them
  // down from 1 gives about 0.333.
  EXPECT_NEAR(bar->value(), 1 - 150.0f / 225, 1e-3);
  EXPECT_NEAR(reported, bar->value(), 1e-6);
  // Pressing the empty track puts the handle's middle under the finger.
  pointer().TapCanvas(*root->GetComponent<engine::Canvas>(), {360 + 330, 640 - 150 - 150 + 37.5f});
  // The tap is at y = 377.5: the track ends at 640 - 150 - 150 = 340, and 37.5 is half the handle.
  // Centred there, the handle just touches the lower end, which is the value 0.
  Frames(3);
  EXPECT_NEAR(bar->value(), 0, 1e-3);
}

TEST_F(Widgets, InputFieldsTakeTypedTextWhileFocused) {
  auto* field = Get<InputField>("Input_Name");
  auto* shown = Get<engine::Text>("Input_Name/Text");
  auto* placeholder = Get<engine::Text>("Input_Name/Placeholder");
  EXPECT_EQ(shown->text, "123");
  EXPECT_FALSE(placeholder->enabled());
  field->Insert("4");
  EXPECT_EQ(field->text(), "123");  // not focused yet

  ASSERT_TRUE(pointer().Tap("Input_Name"));
  Frames(3);
  ASSERT_EQ(InputField::Focused(), field);
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  field->Insert("4567");  // the limit is four characters
  EXPECT_EQ(field->text(), "1234");
  // One more than the four characters in the field: Backspace on an empty field does nothing.
  for (int i = 0; i < 5; ++i) field->Backspace();
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(placeholder->enabled());

  field->contentType = engine::ContentType::Password;
  // A limit of 0 means no limit, as the four characters inserted next show. Leaving the number
  // type also lets letters in.
  field->characterLimit = 0;
  field->Insert("密码ab");
  // One star for each character, not each byte: the two Chinese characters take three bytes each
  // in UTF-8, so the text is eight bytes long. Backspace likewise removes a whole character.
  EXPECT_EQ(shown->text, "****");
  field->Backspace();
  EXPECT_EQ(field->text(), "密码a");

  ASSERT_TRUE(pointer().Tap("Btn_Ok"));  // selecting something else ends the edit
  Frames(3);
  // The listener gets the real text, not the stars on show.
  EXPECT_EQ(ended, "密码a");
  EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(Widgets, AButtonFromATemplateClicksThroughItsLabel) {
  auto* ok = Get<engine::Button>("Btn_Ok");
  int clicks = 0;
  ok->onClick.AddListener([&] { ++clicks; });
  // The press lands on the label, a child of the button, and the release on the button itself; the
  // two must still make one click.
  ASSERT_TRUE(pointer().Press("Label", root->FindChild("Btn_Ok")));
  Frames(1);
  EXPECT_EQ(ok->image()->activeSprite(), "UI/Sprites/btn_down");
  ASSERT_TRUE(pointer().Release("Btn_Ok"));
  Frames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ok->image()->activeSprite(), "UI/Sprites/btn");
}

}  // namespace
