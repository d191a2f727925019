/*
 * Tests how a screen finds the widgets under it by the prefix of their object names, and how
 * button presses reach its BtnClick. The binding tests build the object tree first and add the
 * Screen component last, because collecting and wiring happen as the component is added; objects
 * created later stay unknown to it. Results are read from UIComponents, keyed by the full object
 * name, and from the recorded clicks. Lookups by child name are tested separately and need no
 * screen.
 */
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/ui/scene_extend_ui.h"
#include "framework/ui/ui_component.h"
#include "ui_fixture.h"

namespace {

using engine::SceneObject;
using framework_ui_tests::FrameworkUiTest;
using vorn::UiComponent;

// Records every button the binding routes to it.
class Screen final : public UiComponent {
 public:
  std::vector<std::string> clicked;
  void BtnClick(SceneObject* btn) override { clicked.push_back(btn->name()); }
};

// Every child gets a RectTransform, so the "RectTr" case has something to find without any help
// from AddWidget.
SceneObject* Child(SceneObject* parent, const std::string& name) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<engine::RectTransform>();
  return o;
}

struct PrefixCase {
  const char* name;    // the scene object's name
  const char* widget;  // what the object carries
  bool collected;
};

class Binding : public FrameworkUiTest, public ::testing::WithParamInterface<PrefixCase> {};

// "Transform", "RectTransform" and "Object" match no branch on purpose: the object already has
// these. An unknown name also adds nothing and raises no error, so a typing mistake in a case row
// shows up only in the test's checks.
void AddWidget(SceneObject* o, const std::string& widget) {
  if (widget == "Button") {
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
  }
  if (widget == "Text") o->AddComponent<engine::Text>();
  if (widget == "Image") o->AddComponent<engine::Image>();
  if (widget == "RawImage") o->AddComponent<engine::RawImage>();
  if (widget == "InputField") o->AddComponent<engine::InputField>();
  if (widget == "Slider") o->AddComponent<engine::Slider>();
  if (widget == "ScrollRect") o->AddComponent<engine::ScrollRect>();
  if (widget == "Scrollbar") o->AddComponent<engine::Scrollbar>();
  if (widget == "Toggle") o->AddComponent<engine::Toggle>();
}

TEST_P(Binding, CollectsByPrefix) {
  const PrefixCase& c = GetParam();
  SceneObject* panel = SceneObject::Create("Panel");
  panel->AddComponent<engine::RectTransform>();
  // The extra "Holder" level shows that the search goes deeper than direct children.
  SceneObject* o = Child(Child(panel, "Holder"), c.name);
  AddWidget(o, c.widget);
  // Must come after AddWidget, since the tree is searched during this call.
  auto* screen = panel->AddComponent<Screen>();
  ASSERT_EQ(screen->UIComponents.count(c.name), c.collected ? 1u : 0u);
  // The at() below would throw for a name that was not collected.
  if (!c.collected) return;
  const vorn::UiEntry& e = screen->UIComponents.at(c.name);
  EXPECT_EQ(e.object.get(), o);
  const std::string w = c.widget;
  // These three kinds are compared by address with what the object itself holds; the remaining
  // ones are identified by the type name of the stored component.
  if (w == "Transform") {
    EXPECT_EQ(e.As<engine::Transform>(), &o->transform());
  } else if (w == "Object") {
    EXPECT_EQ(e.As<SceneObject>(), o);
  } else if (w == "RectTransform") {
    EXPECT_EQ(e.As<engine::RectTransform>(), o->GetComponent<engine::RectTransform>());
  } else {
    ASSERT_NE(e.component.get(), nullptr);
    EXPECT_EQ(e.component->typeName(), w);
  }
}

const PrefixCase kPrefixes[] = {
    {"Tr_Left", "Transform", true},
    {"RectTr_Bar", "RectTransform", true},
    {"Obj_Hint", "Object", true},
    {"Btn_Close", "Button", true},
    {"Lab_Coin", "Text", true},
    {"Img_Progress", "Image", true},
    {"RawImg_Icon", "RawImage", true},
    {"Input_Name", "InputField", true},
    {"Slider_Volume", "Slider", true},
    {"ScrlRect_List", "ScrollRect", true},
    {"Scrlbar_List", "Scrollbar", true},
    {"Tgl_Music", "Toggle", true},
    {"Lab_Coin_Count", "Text", true},   // several underscores: the full name, prefix "Lab"
    {"Btn_", "Button", true},           // an empty rest still has a prefix
    {"Btn_Start", "Text", false},       // a prefixed object without its widget
    {"BtnClose", "Button", false},      // no underscore
    {"btn_Close", "Button", false},     // other letter case
    {"Button_Close", "Button", false},  // a longer first part
    {"TrLeftTop", "Transform", false},  // no underscore after the prefix
    {"Close", "Button", false},         // no prefix at all
};
INSTANTIATE_TEST_SUITE_P(Cases, Binding, ::testing::ValuesIn(kPrefixes), [](const auto& info) {
  std::string n = info.param.name;
  // Test names may not contain underscores, so "Btn_Close" becomes "BtnxClose", which also keeps
  // it distinct from the "BtnClose" case.
  for (char& ch : n) ch = ch == '_' ? 'x' : ch;
  return n;
});

TEST_F(FrameworkUiTest, EveryButtonBelowReachesBtnClickButThePanelItself) {
  SceneObject* panel = SceneObject::Create("Btn_Panel");
  panel->AddComponent<engine::Image>();
  auto* own = panel->AddComponent<engine::Button>();
  SceneObject* deep = Child(Child(Child(panel, "A"), "B"), "Btn_Deep");  // three levels down
  AddWidget(deep, "Button");
  SceneObject* plain = Child(panel, "Close");
  AddWidget(plain, "Button");
  auto* screen = panel->AddComponent<Screen>();
  // The panel's own object is left out of the search although its name has a valid prefix and it
  // carries a Button.
  EXPECT_EQ(screen->UIComponents.count("Btn_Panel"), 0u);
  EXPECT_EQ(screen->UIComponents.count("Btn_Deep"), 1u);
  deep->GetComponent<engine::Button>()->Press();
  // "Close" has no prefix, so it is not collected, yet its press is still routed: wiring depends
  // on the Button, not on the name.
  plain->GetComponent<engine::Button>()->Press();
  own->Press();
  EXPECT_EQ(screen->clicked, (std::vector<std::string>{"Btn_Deep", "Close"}));
  // Buttons added later are neither wired nor collected.
  SceneObject* late = Child(panel, "Btn_Late");
  AddWidget(late, "Button");
  late->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(screen->clicked.size(), 2u);
  EXPECT_EQ(screen->UIComponents.count("Btn_Late"), 0u);
}

TEST_F(FrameworkUiTest, ARepeatedNameKeepsTheFirstAndWarns) {
  SceneObject* panel = SceneObject::Create("Panel");
  SceneObject* first = Child(Child(panel, "Left"), "Lab_Score");
  AddWidget(first, "Text");
  AddWidget(Child(Child(panel, "Right"), "Lab_Score"), "Text");
  std::vector<std::string> warnings;
  // Installed before the screen is added, because the warning is logged during that call. The
  // lambda refers to a local vector, so the sink is removed as soon as the call returns.
  const int sink = engine::AddLogSink([&](engine::LogSeverity s, std::string_view l) {
    if (s == engine::LogSeverity::Warning) warnings.emplace_back(l);
  });
  auto* screen = panel->AddComponent<Screen>();
  engine::RemoveLogSink(sink);
  // "Left" was created before "Right", so its label is the one kept under the shared name.
  EXPECT_EQ(screen->GetUiComponent<engine::Text>("Lab_Score"), first->GetComponent<engine::Text>());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("UiComponent name is repeat...Lab_Score"), std::string::npos);
}

TEST_F(FrameworkUiTest, WidgetLookupsNeedTheChildButNotTheWidget) {
  SceneObject* panel = SceneObject::Create("Panel");
  SceneObject* label = Child(Child(panel, "Top"), "Lab_Level");
  AddWidget(label, "Text");
  // Given an object, the lookup searches by name at any depth; given a transform, it follows a
  // path such as "Top/Lab_Level" from there.
  EXPECT_EQ(vorn::SceneExtend::GetTextByName(panel, "Lab_Level"), label->GetComponent<engine::Text>());
  EXPECT_EQ(vorn::SceneExtend::GetTextByName(&panel->transform(), "Top/Lab_Level"),
            label->GetComponent<engine::Text>());
  // The child exists but carries only a Text, so the answer is null. A child that cannot be found
  // throws instead, as the last two checks show.
  EXPECT_EQ(vorn::SceneExtend::GetImageByName(panel, "Lab_Level"), nullptr);
  EXPECT_EQ(vorn::SceneExtend::GetButtonByName(&panel->transform(), "Top"), nullptr);
  EXPECT_THROW(vorn::SceneExtend::GetSliderByName(panel, "Slider_Missing"), vorn::MissingObjectError);
  EXPECT_THROW(vorn::SceneExtend::GetScrollRectByName(&panel->transform(), "Nope"), vorn::MissingObjectError);
}

}  // namespace
