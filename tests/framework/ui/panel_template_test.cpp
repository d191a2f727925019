#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scripted_pointer.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/ui/scene_extend_ui.h"
#include "ui_fixture.h"

namespace {

using engine::SceneObject;
using engine::ScriptedPointer;
using framework_ui_tests::FrameworkUiTest;

// A screen as the game writes them: it decides by the clicked button's name.
class UiTestPanel final : public vorn::UiPanel {
 public:
  std::vector<SceneObject*> clicked;
  void BtnClick(SceneObject* btn) override {
    clicked.push_back(btn);
    if (btn->name() == "Btn_Close") CloseImmediate();
  }
};

TEST_F(FrameworkUiTest, APanelFromItsTemplateRoutesEveryTappedButtonToBtnClick) {
  world->screen() = engine::Screen{1080, 1920};  // 1.5 pixels per canvas unit
  MakeUi();
  auto* panel = vorn::PanelRoot::WinPanel()->NewChildPanel<UiTestPanel>("UI/TestPanel/UiTestPanel");
  ASSERT_NE(panel, nullptr);
  panel->Show();
  SceneObject* root = &panel->object();
  EXPECT_EQ(panel->GetUiComponent<engine::Text>("Lab_Title")->displayText(), "Test panel");
  for (const char* name :
       {"Img_Background", "Lab_Title", "Btn_Start", "Lab_Start", "Btn_Close", "Btn_Sound"}) {
    EXPECT_EQ(panel->UIComponents.count(name), 1u) << name;
  }
  EXPECT_EQ(panel->UIComponents.count("Skip"), 0u);
  EXPECT_EQ(panel->UIComponents.count("TrTop"), 0u);

  auto& pointer = ScriptedPointer::Get();
  ASSERT_TRUE(pointer.Tap("Lab_Start", root));  // on the button's label
  ASSERT_TRUE(pointer.Tap("Skip", root));       // a button without a prefix
  ASSERT_TRUE(pointer.Tap("Btn_Sound", root));
  Frames(static_cast<int>(pointer.framesLeft()) + 1);
  SceneObject* start = vorn::SceneExtend::GetChildByName(root, "Btn_Start");
  SceneObject* skip = vorn::SceneExtend::GetChildByName(root, "Skip");
  SceneObject* sound = vorn::SceneExtend::GetChildByName(root, "Btn_Sound");
  EXPECT_EQ(panel->clicked, (std::vector<SceneObject*>{start, skip, sound}));
  // The on/off button flipped from its stored "off" as well.
  EXPECT_TRUE(vorn::SceneExtend::GetChildByName(sound, "on")->activeSelf());
  EXPECT_FALSE(vorn::SceneExtend::GetChildByName(sound, "off")->activeSelf());

  // The close button three levels down in the top-right corner closes it.
  const engine::Ref<UiTestPanel> ref(panel);
  ASSERT_TRUE(pointer.Tap("Btn_Close", root));
  Frames(3);
  EXPECT_TRUE(ref.isNull());
  EXPECT_EQ(vorn::PanelRoot::WinPanel()->GetChildPanel("UiTestPanel"), nullptr);
  EXPECT_FALSE(pointer.Tap("Btn_Start"));  // nothing left to tap
}

TEST_F(FrameworkUiTest, AHiddenPanelTakesNoTaps) {
  MakeUi();
  auto* panel = vorn::PanelRoot::PopPanel()->NewChildPanel<UiTestPanel>("UI/TestPanel/UiTestPanel");
  ASSERT_NE(panel, nullptr);
  panel->Show();
  auto& pointer = ScriptedPointer::Get();
  ASSERT_TRUE(pointer.Tap("Btn_Start"));  // queued while shown, at its middle
  panel->Hide();
  Frames(3);
  EXPECT_TRUE(panel->clicked.empty());
}

// A dialog opened by a window-layer screen is drawn over the pop layer's
// panels and takes the taps where both lie, and it stays its opener's child
// panel: found and closed there, and gone with it.
TEST_F(FrameworkUiTest, ADialogLiesOverThePopLayerAndBelongsToItsOpener) {
  MakeUi();
  vorn::UiPanel* screen = vorn::PanelRoot::WinPanel()->NewChildPanel<vorn::UiPanel>("Screen");
  auto* popup = vorn::PanelRoot::PopPanel()->NewChildPanel<UiTestPanel>("UI/TestPanel/UiTestPanel");
  auto* dialog = screen->NewChildPanel<UiTestPanel>("UI/TestPanel/UiTestPanel");
  ASSERT_TRUE(popup && dialog);
  popup->Show();
  const auto before = dialog->object().GetComponent<engine::RectTransform>()->GetCanvasCorners();
  dialog->ShowDialog();
  EXPECT_EQ(dialog->object().parent(), &vorn::PanelRoot::PopPanel()->object());
  EXPECT_TRUE(engine::HierarchyBefore(popup->object(), dialog->object()));
  EXPECT_EQ(dialog->object().GetComponent<engine::RectTransform>()->GetCanvasCorners(), before);
  EXPECT_EQ(screen->GetChildPanel("UiTestPanel"), dialog);
  EXPECT_EQ(dialog->ParentPanel.get(), screen);

  // Both panels have their start button in the middle: the dialog's takes it.
  auto& pointer = ScriptedPointer::Get();
  ASSERT_TRUE(pointer.Tap("Btn_Start", &dialog->object()));
  Frames(static_cast<int>(pointer.framesLeft()) + 1);
  EXPECT_EQ(dialog->clicked.size(), 1u);
  EXPECT_TRUE(popup->clicked.empty());

  // Shown again after a newer pop-up, it comes back on top.
  dialog->Hide();
  auto* later = vorn::PanelRoot::PopPanel()->NewChildPanel<vorn::UiPanel>("Later");
  dialog->ShowDialog();
  EXPECT_TRUE(engine::HierarchyBefore(later->object(), dialog->object()));

  const engine::Ref<UiTestPanel> ref(dialog);
  screen->CloseImmediate();
  Frames(1);
  EXPECT_TRUE(ref.isNull()) << "the dialog outlived the screen that opened it";
  EXPECT_NE(vorn::PanelRoot::PopPanel()->GetChildPanel("UiTestPanel"), nullptr) << "the pop-up stays";
}

}  // namespace
