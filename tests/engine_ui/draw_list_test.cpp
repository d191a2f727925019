/*
 * Compares the placements in a canvas's draw list with what the graphics answer for themselves, on
 * an overlay, a scaled and a world-space canvas. The test prepares the canvas for its parameter,
 * builds a small tree of turned, scaled and masked objects and runs one frame. It then changes
 * sizes, positions and the screen without another frame, so CollectUiDrawList has to answer for
 * the new state and not the one last laid out. World-space graphics are checked by world corners,
 * the others by screen corners and clip.
 */
#include "engine/ui/draw_list.h"

#include "engine/scene/camera.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ui_testing::UiTest;

enum class CanvasKind { Overlay, Scaled, WorldSpace };

// UiTest already brings in gtest's Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class Placements : public UiTest, public ::testing::WithParamInterface<CanvasKind> {};

// Where the anchors differ on an axis, delta is added to the parent's share of it; where they
// meet, delta is the size. On the 600 by 400 world canvas Panel is 600 - 40 = 560 wide, and Row
// 560 - 20 = 540 wide and 120 high.
SceneObject* Stretched(SceneObject* parent, const std::string& name, Vec2 min, Vec2 max, Vec2 pivot, Vec2 at,
                       Vec2 delta) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<RectTransform>()->SetLayout(min, max, pivot, at, delta);
  return o;
}

// The walk that lays out a frame's canvases gives every graphic what its
// own RectTransform and Graphic would answer, one by one.
TEST_P(Placements, AreWhatEachGraphicsOwnRectangleAnswers) {
  switch (GetParam()) {
    case CanvasKind::Overlay:
      break;
    case CanvasKind::Scaled: {
      world->screen() = engine::Screen{1080, 1920};
      auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
      scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
      scaler->referenceResolution = {720, 1280};
      break;
    }
    case CanvasKind::WorldSpace: {
      SceneObject* cam = SceneObject::Create("Main Camera");
      cam->SetTag("MainCamera");
      cam->AddComponent<engine::Camera>();
      cam->transform().SetPosition({0, 0, -10});
      canvas->renderMode = engine::RenderMode::WorldSpace;
      canvasObject->GetComponent<RectTransform>()->SetSizeDelta({600, 400});
      canvasObject->transform().SetLocalScale(0.01f);
      canvasObject->transform().SetLocalEulerAngles({20, 10, 0});
      break;
    }
  }
  SceneObject* panel = Stretched(canvasObject, "Panel", {0, 0}, {1, 1}, {0, 1}, {12, -30}, {-40, -60});
  panel->transform().SetLocalEulerAngles({0, 0, 8});
  // The uneven scale lies above Group's own turn and so shears Deep; adding up angles and sizes
  // would not give its corners.
  panel->transform().SetLocalScale(Vec3(0.9f, 1.1f, 1));
  panel->AddComponent<engine::Image>();
  SceneObject* row = Stretched(panel, "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-20, 120});
  row->AddComponent<engine::RectMask2D>();
  row->AddComponent<engine::Image>();
  ImageAt(row, "Icon", {-150, 0}, {90, 90});
  Stretched(row, "Label", {0.3f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, -10})
      ->AddComponent<engine::Text>()
      ->text = "x";
  // Between them an object with no rectangle of its own, moved and turned.
  SceneObject* group = SceneObject::Create("Group", row);
  group->transform().SetLocalPosition({30, -5, 0});
  group->transform().SetLocalEulerAngles({0, 0, -15});
  ImageAt(group, "Deep", {10, 10}, {300, 40});
  SceneObject* inner = Rect(row, "Inner", {100, 0}, {80, 60});
  // A second mask inside Row's, so Clipped lies under two; at 200 by 200 it is larger than Inner
  // and reaches past it.
  inner->AddComponent<engine::RectMask2D>();
  ImageAt(inner, "Clipped", {20, 20}, {200, 200});
  engine::Image* moved = ImageAt(panel, "Moved", {0, 0}, {50, 50});
  Frames(1);
  // Changed since the frame laid them out: a size set, a Transform moved
  // directly (the layout follows it), and the screen (what is stretched
  // over it follows).
  inner->GetComponent<RectTransform>()->SetSizeDelta({90, 70});
  moved->transform().SetLocalPosition({-60, -210, 0});
  if (GetParam() != CanvasKind::WorldSpace) {
    // On the scaled canvas this also breaks the even 1.5 scale: 1170 / 720 is 1.625, but 1770 /
    // 1280 is about 1.383.
    world->screen() = engine::Screen{world->screen().width + 90, world->screen().height - 150};
  }

  const auto lists = engine::CollectUiDrawList(*world, true);
  ASSERT_EQ(lists.size(), 1u);
  const engine::CanvasDrawList& list = lists.front();
  ASSERT_EQ(list.placements.size(), list.graphics.size());
  // The images of Panel, Row, Icon, Deep, Clipped and Moved, and Label's text; Group and Inner
  // draw nothing themselves.
  ASSERT_EQ(list.graphics.size(), 7u);
  for (size_t i = 0; i < list.graphics.size(); ++i) {
    const engine::Graphic& g = *list.graphics[i];
    const engine::GraphicPlacement& p = list.placements[i];
    const std::string name = g.object().name();
    const engine::Rect r = g.rectTransform().rect();
    EXPECT_NEAR(p.rect.x, r.x, 1e-3) << name;
    EXPECT_NEAR(p.rect.width, r.width, 1e-3) << name;
    EXPECT_NEAR(p.rect.height, r.height, 1e-3) << name;
    if (GetParam() == CanvasKind::WorldSpace) {
      const auto w = g.rectTransform().GetWorldCorners();
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(glm::distance(p.world[k], w[k]), 0, 1e-4) << name << " corner " << k;
      continue;
    }
    const auto s = g.rectTransform().GetScreenCorners();
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(glm::distance(p.screen[k], s[k]), 0, 1e-3) << name << " corner " << k;
    const std::optional<engine::Rect> clip = g.ScreenClipRect();
    // Must stay an ASSERT: it ends the test when only one side has a clip, before p.clip is
    // dereferenced below.
    ASSERT_EQ(p.clip.has_value(), clip.has_value()) << name;
    if (!clip) continue;
    EXPECT_NEAR(p.clip->x, clip->x, 1e-3) << name;
    EXPECT_NEAR(p.clip->y, clip->y, 1e-3) << name;
    EXPECT_NEAR(p.clip->width, clip->width, 1e-3) << name;
    EXPECT_NEAR(p.clip->height, clip->height, 1e-3) << name;
  }
}

// Supplies the last part of the test's name. gtest refuses empty or repeated names, so a new kind
// needs its own case here.
std::string KindName(const ::testing::TestParamInfo<CanvasKind>& info) {
  switch (info.param) {
    case CanvasKind::Overlay:
      return "Overlay";
    case CanvasKind::Scaled:
      return "Scaled";
    case CanvasKind::WorldSpace:
      return "WorldSpace";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Canvases, Placements,
                         ::testing::Values(CanvasKind::Overlay, CanvasKind::Scaled, CanvasKind::WorldSpace),
                         KindName);

}  // namespace
