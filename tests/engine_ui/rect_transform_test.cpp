/*
 * Checks where rectangles end up: against their parent, on the screen, and in front of a camera.
 * The layout tests go both ways, from anchors to a Transform position and from a moved Transform
 * back to the anchored position. The scaler tests derive a scale factor from the screen size, then
 * follow points from canvas units to pixels and back.
 */
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/tween/tween.h"
#include "ui_fixture.h"

namespace {

using engine::Canvas;
using engine::CanvasScaler;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ui_testing::UiTest;

// Failures are reported at the lines in here, so the text in what has to tell the calls apart.
void ExpectVec2(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// The size is the parent's size times the distance between the anchors, plus sizeDelta. The
// rectangle is measured from the pivot, so StretchWithMargin is 400 - 20 by 200 - 10 and starts at
// (-190, -95).
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  engine::Rect rect;  // expected local rectangle
  Vec2 local;         // expected local position under a 400 × 200 parent
};

class Layout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, PlacesTheRectangleAgainstItsParent) {
  const LayoutCase& c = GetParam();
  SceneObject* parent = Rect(canvasObject, "Parent", {0, 0}, {400, 200});
  SceneObject* child = SceneObject::Create("Child", parent);
  auto* r = child->AddComponent<RectTransform>();
  r->SetLayout(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
  EXPECT_EQ(r->rect(), c.rect);
  ExpectVec2(Vec2(child->transform().localPosition()), c.local, "local position");
  ExpectVec2(r->anchoredPosition(), c.anchoredPosition, "anchored position");
}

// The local position runs from the parent's middle to the child's pivot. In StretchAcrossTheTop
// the anchor lies on the top edge, y = 100, and the offset of -10 brings the pivot to 90; the
// rectangle hangs below it, from 0 to -60.
const LayoutCase kLayouts[] = {
    {"CentredAnchor",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {10, -5},
     {100, 50},
     {-50, -25, 100, 50},
     {10, -5}},
    {"StretchWithMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}, {0, 0}},
    {"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40}, {0, 0, 30, 40}, {-195, -95}},
    {"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 40}, {-30, -40, 30, 40}, {200, 100}},
    {"StretchAcrossTheTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {-200, -60, 400, 60}, {0, 90}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, ChildrenFollowWhenTheParentResizes) {
  SceneObject* parent = Rect(canvasObject, "Parent", {0, 0}, {400, 200});
  SceneObject* stretched = SceneObject::Create("Stretched", parent);
  auto* s = stretched->AddComponent<RectTransform>();
  s->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  SceneObject* corner = SceneObject::Create("Corner", stretched);
  auto* k = corner->AddComponent<RectTransform>();
  k->SetLayout({1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {20, 20});
  // The top right of a 400 × 200 parent is (200, 100) from its middle, and the offset of -10 gives
  // (190, 90). At 600 × 300 the same sum gives (290, 140).
  EXPECT_EQ(Vec2(corner->transform().localPosition()), Vec2(190, 90));

  parent->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
  // Eagerly: the grandchild's Transform moved without anyone asking it.
  EXPECT_EQ(Vec2(corner->transform().localPosition()), Vec2(290, 140));
  EXPECT_EQ(s->rect(), (engine::Rect{-300, -150, 600, 300}));
  EXPECT_EQ(k->anchoredPosition(), Vec2(-10, -10));
}

TEST_F(Layout, MovingTheTransformMovesTheAnchoredPosition) {
  SceneObject* parent = Rect(canvasObject, "Parent", {0, 0}, {400, 200});
  SceneObject* child = SceneObject::Create("Child", parent);
  auto* r = child->AddComponent<RectTransform>();
  r->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {10, 10});
  child->transform().SetLocalPosition({-100, 0, 3});  // what a tween or a notch shift does
  // The anchor is the parent's bottom left, (-200, -100), so a local (-100, 0) is (100, 100) away
  // from it.
  EXPECT_EQ(r->anchoredPosition(), Vec2(100, 100));
  EXPECT_EQ(r->anchoredPosition3D().z, 3);

  // A later resize of the parent keeps the adopted anchored position.
  parent->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
  // The anchor is now at (-100, -100), and the adopted offset of (100, 100) leads to (0, 0). Had
  // the first offset of (50, 50) come back, this would be (-50, -50).
  EXPECT_EQ(Vec2(child->transform().localPosition()), Vec2(0, 0));

  // A local-move tween ends where it was sent, and the rectangle agrees.
  engine::tween::LocalMove(*child, {40, 40, 0}, 0.1f);
  Frames(10);
  EXPECT_EQ(r->anchoredPosition(), Vec2(140, 140));
}

TEST_F(Layout, ReparentingKeepsTheWorldPlaceAndRecomputesTheAnchoredPosition) {
  SceneObject* a = Rect(canvasObject, "A", {-100, 0}, {100, 100});
  SceneObject* b = Rect(canvasObject, "B", {100, 0}, {100, 100});
  SceneObject* child = Rect(a, "Child", {10, 0}, {10, 10});
  const Vec3 before = child->transform().position();
  child->SetParent(b, true);
  EXPECT_NEAR(glm::length(child->transform().position() - before), 0, 1e-3);
  // The child lies at -100 + 10 = -90 on the canvas, which is -190 from B's centre at 100.
  ExpectVec2(child->GetComponent<RectTransform>()->anchoredPosition(), {-190, 0}, "after SetParent");
}

TEST_F(Layout, AddingARectangleKeepsTheObjectWhereItWas) {
  SceneObject* parent = Rect(canvasObject, "Parent", {0, 0}, {400, 200});
  SceneObject* child = SceneObject::Create("Child", parent);
  child->transform().SetLocalPosition({7, 8, 0});
  auto* r = child->AddComponent<RectTransform>();
  EXPECT_EQ(r->anchoredPosition(), Vec2(7, 8));
  r->SetSize({30, 30});
  // Once the anchors are apart, the old delta no longer means a size of 30, so SetSize is called
  // again: 30 - 400 = -370 and 30 - 200 = -170.
  r->SetAnchors({0, 0}, {1, 1});
  r->SetSize({30, 30});  // stretch anchors: the size delta takes the parent's size off
  EXPECT_EQ(r->sizeDelta(), Vec2(-370, -170));
  EXPECT_EQ(r->rect().width, 30);
}

struct ScalerCase {
  const char* name;
  int width, height;
  float match;
  float scale;
};

class Scaler : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(Scaler, ScaleFactorFollowsTheScreen) {
  const ScalerCase& c = GetParam();
  world->screen() = engine::Screen{c.width, c.height};
  auto* s = canvasObject->AddComponent<CanvasScaler>();
  s->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {720, 1280};
  s->matchWidthOrHeight = c.match;
  // The scaler's fields are plain assignments and no frame has run since, so the factor has to be
  // worked out when it is asked for.
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
  const Vec2 size = canvas->size();
  EXPECT_NEAR(size.x, c.width / c.scale, 1e-2);
  EXPECT_NEAR(size.y, c.height / c.scale, 1e-2);
}

// A match of 0 takes the width's ratio and 1 the height's. Halfway is their geometric mean: the
// square root of 2.133 × 1.6 is about 1.848, and a plain average of 1.867 would fail. A screen of
// no size gives 1, not 0, which would break divisions by the scale.
const ScalerCase kScalers[] = {
    {"SameAsReference", 720, 1280, 0, 1},
    {"TallPhoneByWidth", 1080, 2340, 0, 1.5f},
    {"TallPhoneByHeight", 1080, 2340, 1, 2340.0f / 1280},
    {"TabletHalfway", 1536, 2048, 0.5f, std::sqrt((1536.0f / 720) * (2048.0f / 1280))},
    {"DegenerateScreen", 0, 0, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, Scaler, ::testing::ValuesIn(kScalers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scaler, ScreenCornersGoThroughTheScaleFactorAndParentScales) {
  world->screen() = engine::Screen{1080, 1920};
  auto* s = canvasObject->AddComponent<CanvasScaler>();
  s->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {720, 1280};
  SceneObject* full = SceneObject::Create("Full", canvasObject);
  full->AddComponent<RectTransform>()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  const auto c = full->GetComponent<RectTransform>()->GetScreenCorners();
  ExpectVec2(c[0], {0, 0}, "bottom left");
  ExpectVec2(c[2], {1080, 1920}, "top right");

  // A button popped to twice its size (a scale tween) covers twice the pixels.
  SceneObject* button = Rect(full, "Button", {100, 0}, {100, 50});
  button->transform().SetLocalScale(2);
  // The button grows about its centre at (460, 640): half its width goes from 50 to 100 and half
  // its height from 25 to 50, before the factor of 1.5 turns units into pixels.
  const auto b = button->GetComponent<RectTransform>()->GetScreenCorners();
  ExpectVec2(b[0], {(360 + 100 - 100) * 1.5f, (640 - 50) * 1.5f}, "scaled bottom left");
  ExpectVec2(b[2], {(360 + 100 + 100) * 1.5f, (640 + 50) * 1.5f}, "scaled top right");
  Frames(1);                                                          // the canvas places itself once a frame
  EXPECT_NEAR(canvasObject->transform().localScale().x, 1.5f, 1e-6);  // an overlay's world units are pixels
  EXPECT_NEAR(canvas->WorldToScreen(button->transform().position()).x, 460 * 1.5f, 1e-3);
}

TEST_F(Scaler, ScreenPointsMapBackIntoRotatedRectangles) {
  SceneObject* dial = Rect(canvasObject, "Dial", {50, 0}, {100, 20});
  dial->transform().SetLocalEulerAngles({0, 0, 90});
  auto* r = dial->GetComponent<RectTransform>();
  Vec2 local;
  // Px fits because this canvas has no scaler. From the dial's centre the point is (0, 40), and
  // turning it back by 90 degrees gives (40, 0).
  ASSERT_TRUE(r->ScreenPointToLocal(Px({50, 40}), local));
  ExpectVec2(local, {40, 0}, "40 units up the turned dial is 40 along its x");
  // Turned back, this point is (45, 0), inside the half width of 50; the next is (0, -40), outside
  // the half height of 10.
  EXPECT_TRUE(r->ContainsScreenPoint(Px({50, 45})));
  EXPECT_FALSE(r->ContainsScreenPoint(Px({90, 0})));  // beyond its turned width
}

TEST_F(Scaler, CameraCanvasSitsInFrontOfItsCameraAndStillMapsPixels) {
  SceneObject* camObject = SceneObject::Create("UiCamera");
  camObject->transform().SetPosition({0, 1000, 0});
  auto* cam = camObject->AddComponent<engine::Camera>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  // Placement otherwise comes once a frame. Calling it here puts the canvas 100 units along z from
  // the camera before any position is read.
  canvas->UpdatePlacement();
  EXPECT_NEAR(glm::length(canvasObject->transform().position() - Vec3(0, 1000, 100)), 0, 1e-3);
  SceneObject* box = Rect(canvasObject, "Box", {-100, 200}, {50, 50});
  ExpectVec2(box->GetComponent<RectTransform>()->ScreenCenter(), Px({-100, 200}),
             "pixels do not depend on the camera");
  // The camera sees the box's world corners where the canvas says.
  const Vec3 w = box->GetComponent<RectTransform>()->GetWorldCorners()[0];
  // The bottom left is half of 50 off the box's centre on both axes, hence (-125, 175). The
  // camera's projection has to land on the same pixel as the canvas's own mapping, or what is
  // drawn and what is touched would drift apart.
  ExpectVec2(Vec2(cam->WorldToScreenPoint(w)), Px({-125, 175}), "projection");
}

}  // namespace
