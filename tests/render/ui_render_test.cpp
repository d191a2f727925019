#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render/render_fixture.h"
#include "render/test_scene.h"

namespace render_test {
namespace {

// A dark screen with an overlay canvas of the design size, so that canvas
// units are pixels.
class UiRenderTest : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    engine::SceneObject* cam = engine::SceneObject::Create("UICamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->clearFlags = engine::ClearFlags::SolidColor;
    c->backgroundColor = {0.05f, 0.05f, 0.08f, 1};
    c->cullingMask = engine::kUiLayerMask;
    canvas = engine::SceneObject::Create("Canvas");
    canvas->SetLayer(engine::kUiLayer);
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
  }

  // A label whose rectangle is (x, y, w, h) in pixels from the top left.
  engine::Text* Label(const std::string& text, int x, int y, int w, int h, int size = 40) {
    engine::SceneObject* o =
        AddUi("Lab", canvas, {0, 1}, {static_cast<float>(x), -static_cast<float>(y)}, {float(w), float(h)});
    o->GetComponent<engine::RectTransform>()->SetPivot({0, 1});
    o->GetComponent<engine::RectTransform>()->SetAnchoredPosition({static_cast<float>(x), -static_cast<float>(y)});
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = {1, 1, 1, 1};
    return t;
  }

  // Pixels in the box that text lit up (x, y from the top left).
  static int Lit(const engine::Bitmap& img, int x0, int y0, int w, int h, int threshold = 100) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) n += Luma(At(img, x, y)) > threshold ? 1 : 0;
    }
    return n;
  }

  engine::SceneObject* canvas = nullptr;
};

TEST_F(UiRenderTest, TextPixelsLieInsideTheLabelsRectangle) {
  Label("Sinkhole 关卡 ホール", 100, 300, 520, 80);
  const engine::Bitmap img = Draw("text");
  EXPECT_GT(Lit(img, 100, 300, 520, 80), 800);
  // Nothing around the box: above, below, left and right of it.
  EXPECT_EQ(Lit(img, 0, 0, 720, 295), 0);
  EXPECT_EQ(Lit(img, 0, 385, 720, 895), 0);
  EXPECT_EQ(Lit(img, 0, 300, 95, 80), 0);
  EXPECT_EQ(Lit(img, 625, 300, 95, 80), 0);
}

TEST_F(UiRenderTest, ChineseAndJapaneseGlyphsAreDrawn) {
  // Each label alone in its box: a missing glyph would draw as nothing or a
  // thin empty box, far fewer pixels than real strokes.
  Label("关卡胜利", 60, 200, 600, 80, 60);
  Label("ステージ", 60, 400, 600, 80, 60);
  const engine::Bitmap img = Draw("cjk");
  EXPECT_GT(Lit(img, 60, 200, 600, 80), 1500);
  EXPECT_GT(Lit(img, 60, 400, 600, 80), 1500);
}

TEST_F(UiRenderTest, RichTextColoursItsWords) {
  Label("<color=#ff2020>RED</color> <color=#20ff20>GREEN</color>", 100, 500, 520, 80);
  const engine::Bitmap img = Draw("rich");
  int red = 0, green = 0;
  for (int y = 500; y < 580; ++y) {
    for (int x = 100; x < 620; ++x) {
      const Rgb c = At(img, x, y);
      red += c.r > 180 && c.g < 90 ? 1 : 0;
      green += c.g > 180 && c.r < 90 ? 1 : 0;
    }
  }
  EXPECT_GT(red, 200);
  EXPECT_GT(green, 200);
}

TEST_F(UiRenderTest, LongTextWrapsInsideItsBox) {
  engine::Text* t = Label("one two three four five six seven eight nine ten eleven twelve", 200, 400, 320, 400, 36);
  t->alignment = engine::TextAnchor::UpperCenter;
  const engine::Bitmap img = Draw("wrap");
  EXPECT_EQ(Lit(img, 0, 380, 195, 440), 0);
  EXPECT_EQ(Lit(img, 525, 380, 195, 440), 0);
  // Several lines: text far below the first line.
  EXPECT_GT(Lit(img, 200, 520, 320, 120), 200);
}

// Share of the rectangle's pixels an image covers.
class ImageFillTest : public UiRenderTest, public ::testing::WithParamInterface<std::tuple<engine::FillMethod, float>> {};

TEST_P(ImageFillTest, FilledImageCoversItsFillAmount) {
  const auto [method, amount] = GetParam();
  engine::SceneObject* o = AddUi("Img", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
  auto* image = o->AddComponent<engine::Image>();
  image->color = {1, 1, 1, 1};
  image->type = engine::ImageType::Filled;
  image->fillMethod = method;
  image->SetFillAmount(amount);
  const engine::Bitmap img = Draw("fill");
  const int lit = Lit(img, 160, 440, 400, 400);
  EXPECT_NEAR(static_cast<float>(lit) / (400.0f * 400.0f), amount, 0.03f);
  EXPECT_EQ(Lit(img, 0, 0, 720, 435), 0);
}

INSTANTIATE_TEST_SUITE_P(Fills, ImageFillTest,
                         ::testing::Values(std::tuple(engine::FillMethod::Radial360, 0.25f),
                                           std::tuple(engine::FillMethod::Radial360, 0.7f),
                                           std::tuple(engine::FillMethod::Radial360, 0.0f),
                                           std::tuple(engine::FillMethod::Radial90, 0.5f),
                                           std::tuple(engine::FillMethod::Horizontal, 0.4f),
                                           std::tuple(engine::FillMethod::Vertical, 1.0f)));

}  // namespace
}  // namespace render_test
