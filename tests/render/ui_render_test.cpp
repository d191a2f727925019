#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/platform/image.h"
#include "render/render_fixture.h"
#include "support/temp_assets.h"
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
    // At most 0.08 * 255, about 20 per channel, which is far below the brightness of 100 that Lit
    // counts from.
    c->backgroundColor = {0.05f, 0.05f, 0.08f, 1};
    // Only the UI layer is visible to begin with; the world space tests widen this mask on the
    // same camera.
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
    // The anchor is the canvas's top left corner and canvas y grows upwards, so a pixel row of 300
    // becomes -300.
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

  // A plain rectangle (x, y, w, h) in pixels from the top left.
  engine::Image* Box(int x, int y, int w, int h, const engine::Color& color,
                     engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = AddUi("Img", parent ? parent : canvas, {0, 1}, {0, 0}, {float(w), float(h)});
    auto* rt = o->GetComponent<engine::RectTransform>();
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({static_cast<float>(x), -static_cast<float>(y)});
    auto* image = o->AddComponent<engine::Image>();
    image->color = color;
    return image;
  }

  const engine::RenderStats& stats() const { return offscreen->renderer().stats(); }

  // Pixels in the box that text lit up (x, y from the top left).
  static int Lit(const engine::Bitmap& img, int x0, int y0, int w, int h, int threshold = 100) {
    // The right and bottom ends are exclusive: y0 = 385 with h = 895 reads rows 385 to 1279. The
    // box is not clipped here, so callers must keep it inside the picture.
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) n += Luma(At(img, x, y)) > threshold ? 1 : 0;
    }
    return n;
  }

  // Parent for the objects that tests add; set in SetUp, so it is null before that.
  engine::SceneObject* canvas = nullptr;
};

TEST_F(UiRenderTest, TextPixelsLieInsideTheLabelsRectangle) {
  Label("Sinkhole 关卡 ホール", 100, 300, 520, 80);
  const engine::Bitmap img = Draw("text");
  // Proves that text was drawn at all, without which the four empty areas below would mean
  // nothing. Those areas keep 5 pixels away from the label: its columns run from 100 to 619, and
  // the check on the right starts at 625.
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
  // Each script is counted in its own box, so strokes of one cannot make up for missing glyphs of
  // the other.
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
      // One channel must be strong and the other weak, so white text, as when tags are printed or
      // ignored, counts for neither colour. Soft glyph edges that blend into the dark background
      // mostly drop out too, hence the modest minimum below.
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
  // The box spans columns 200 to 519. A line that failed to wrap would be centred and spill over
  // both sides, into these two strips that start 5 pixels outside it.
  EXPECT_EQ(Lit(img, 0, 380, 195, 440), 0);
  EXPECT_EQ(Lit(img, 525, 380, 195, 440), 0);
  // Several lines: text far below the first line.
  EXPECT_GT(Lit(img, 200, 520, 320, 120), 200);
}

// Share of the rectangle's pixels an image covers.
class ImageFillTest : public UiRenderTest, public ::testing::WithParamInterface<std::tuple<engine::FillMethod, float>> {};

TEST_P(ImageFillTest, FilledImageCoversItsFillAmount) {
  const auto [method, amount] = GetParam();
  // On the 720 x 1280 screen a centred square of 400 starts at (160, 440), which is the box
  // counted below.
  engine::SceneObject* o = AddUi("Img", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
  auto* image = o->AddComponent<engine::Image>();
  image->color = {1, 1, 1, 1};
  image->type = engine::ImageType::Filled;
  image->fillMethod = method;
  image->SetFillAmount(amount);
  const engine::Bitmap img = Draw("fill");
  const int lit = Lit(img, 160, 440, 400, 400);
  // Equal angles do not cut equal areas from a square, so a radial fill needs some slack. A sweep
  // of 0.7, or 252 degrees, starting at the middle of a side covers about 0.709 of the area, well
  // within 0.03.
  EXPECT_NEAR(static_cast<float>(lit) / (400.0f * 400.0f), amount, 0.03f);
  EXPECT_EQ(Lit(img, 0, 0, 720, 435), 0);
}

// The amounts include an empty and a full image. Half of Radial90 is a 45 degree cut, which splits
// a square exactly in two.
INSTANTIATE_TEST_SUITE_P(Fills, ImageFillTest,
                         ::testing::Values(std::tuple(engine::FillMethod::Radial360, 0.25f),
                                           std::tuple(engine::FillMethod::Radial360, 0.7f),
                                           std::tuple(engine::FillMethod::Radial360, 0.0f),
                                           std::tuple(engine::FillMethod::Radial90, 0.5f),
                                           std::tuple(engine::FillMethod::Horizontal, 0.4f),
                                           std::tuple(engine::FillMethod::Vertical, 1.0f)));

// A picture with a red top half and a blue bottom half.
std::string TwoBandPng() {
  engine::Bitmap b(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = b.pixel(x, y);
      // Row 0 is the top of the picture, so rows 0 and 1 are red and rows 2 and 3 blue.
      p[0] = y < 2 ? 255 : 0;
      p[2] = y < 2 ? 0 : 255;
      p[3] = 255;
    }
  }
  const auto bytes = engine::EncodePng(b);
  return std::string(bytes->begin(), bytes->end());
}

TEST_F(UiRenderTest, SpritesAndRawImagesShowTheirPictureTheRightWayUp) {
  // Stays in scope until the test ends, because the picture must still be there when Draw needs
  // it.
  testing_support::TempAssets assets;
  assets.Write("Textures/Bands.png", TwoBandPng());
  engine::SceneObject* a = AddUi("Img", canvas, {0.25f, 0.5f}, {0, 0}, {200, 200});
  a->AddComponent<engine::Image>()->sprite = "Textures/Bands";
  engine::SceneObject* b = AddUi("Raw", canvas, {0.75f, 0.5f}, {0, 0}, {200, 200});
  auto* raw = b->AddComponent<engine::RawImage>();
  raw->texture = "Textures/Bands";
  // The v coordinate grows upwards, unlike the bitmap's rows, so 0.5 to 1 is the upper half.
  raw->uvRect = {0, 0.5f, 1, 0.5f};  // only the top (red) half
  const engine::Bitmap img = Draw("sprites");
  // Image centred at (180, 640): red above its middle, blue below.
  EXPECT_GT(At(img, 180, 580).r, 200);
  EXPECT_LT(At(img, 180, 580).b, 60);
  EXPECT_GT(At(img, 180, 700).b, 200);
  EXPECT_LT(At(img, 180, 700).r, 60);
  // The raw image shows the red half stretched over all of it.
  EXPECT_GT(At(img, 540, 580).r, 200);
  // Row 700 lies below the middle at 640 and would be blue if uvRect were ignored.
  EXPECT_GT(At(img, 540, 700).r, 200);
  EXPECT_LT(At(img, 540, 700).b, 60);
}

TEST_F(UiRenderTest, WorldSpaceLabelIsDrawnWhereItStandsInTheScene) {
  engine::Camera* cam = engine::World::Current().FindFirst<engine::Camera>();
  cam->cullingMask = 0xFFFFFFFFu;
  cam->transform().SetPosition({0, 0, -10});
  engine::SceneObject* board = engine::SceneObject::Create("Board");
  board->SetLayer(engine::kUiLayer);
  auto* c = board->AddComponent<engine::Canvas>();
  c->renderMode = engine::RenderMode::WorldSpace;
  board->GetComponent<engine::RectTransform>()->SetSizeDelta({300, 150});
  board->transform().SetPosition({2, 0, 0});
  // Shrinks the 300 x 150 rectangle to 3 x 1.5 world units.
  board->transform().SetLocalScale(0.01f);
  engine::SceneObject* label = AddUi("Text", board, {0.5f, 0.5f}, {0, 0}, {300, 150});
  auto* t = label->AddComponent<engine::Text>();
  t->text = "88";
  t->fontSize = 120;
  t->alignment = engine::TextAnchor::MiddleCenter;
  const engine::Bitmap img = Draw("world_label");
  // Moving a little closer each frame reuses the text's picture.
  for (int i = 1; i <= 10; ++i) {
    // Ten steps bring the board from 10 to 9.5 units away from the camera, so its size on screen
    // changes a little each time.
    board->transform().SetPosition({2, 0, -0.05f * static_cast<float>(i)});
    Draw("world_label_moving");
  }
  EXPECT_LE(offscreen->renderer().stats().texts, 3);
  board->transform().SetPosition({2, 0, 0});
  Draw("world_label");
  const engine::Vec3 at = cam->WorldToScreenPoint({2, 0, 0});
  // Screen points measure y from the bottom, so it is turned over to match the picture's rows. The
  // board is back at its first position by now, which makes the point valid for `img`, drawn
  // before the moves.
  const int x = static_cast<int>(at.x), y = 1280 - static_cast<int>(at.y);
  EXPECT_GT(Lit(img, x - 60, y - 40, 120, 80), 100);
  EXPECT_EQ(Lit(img, 0, 0, 720, y - 120), 0);
  EXPECT_EQ(Lit(img, 0, 0, x - 150, 1280), 0);
}

// A board that faces the camera reads left to right, as it would on screen;
// tilted back like the signboards over the track, too.
TEST_F(UiRenderTest, WorldSpaceLabelReadsLeftToRight) {
  engine::Camera* cam = engine::World::Current().FindFirst<engine::Camera>();
  cam->cullingMask = 0xFFFFFFFFu;
  cam->transform().SetPosition({0, 3, -10});
  // From a height of 3 and 10 units back, looking 15 degrees down drops the view by about 2.7, so
  // it passes close to the board at the origin.
  cam->transform().SetLocalEulerAngles({15, 0, 0});
  for (const float tilt : {0.0f, 40.0f}) {
    SCOPED_TRACE(tilt);
    static engine::SceneObject* board = nullptr;
    if (board) board->Destroy();
    board = engine::SceneObject::Create("Board");
    board->SetLayer(engine::kUiLayer);
    board->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    board->GetComponent<engine::RectTransform>()->SetSizeDelta({600, 150});
    board->transform().SetPosition({0, 0, 0});
    board->transform().SetLocalEulerAngles({tilt, 0, 0});
    board->transform().SetLocalScale(0.01f);
    engine::SceneObject* label = AddUi("Text", board, {0.5f, 0.5f}, {0, 0}, {600, 150});
    auto* t = label->AddComponent<engine::Text>();
    t->text = "<color=#ff0000>RRR</color><color=#0000ff>BBB</color>";
    t->fontSize = 120;
    t->alignment = engine::TextAnchor::MiddleCenter;
    const engine::Bitmap img = Draw("world_label_order");
    double redX = 0, blueX = 0;
    int reds = 0, blues = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const Rgb c = At(img, x, y);
        // Sums the columns of clearly red and clearly blue pixels; divided by the counts they give
        // the middle of each word.
        if (c.r > 150 && c.b < 80) redX += x, ++reds;
        if (c.b > 150 && c.r < 80) blueX += x, ++blues;
      }
    }
    // These must stop the test on failure, since the counts are divisors below.
    ASSERT_GT(reds, 200);
    ASSERT_GT(blues, 200);
    // The board is centred on column 360 of 720, so mirrored text would put blue on the left and
    // red on the right.
    EXPECT_LT(redX / reds, 360);
    EXPECT_GT(blueX / blues, 360);
  }
}

// A screen of rows (a badge, a label on it, an icon beside it) draws in a
// few calls: graphics that do not overlap share a call with the others of
// their texture, and labels and plain badges share the atlas.
TEST_F(UiRenderTest, RowsOfBadgesLabelsAndIconsDrawInAFewCalls) {
  testing_support::TempAssets assets;
  assets.Write("Textures/Bands.png", TwoBandPng());
  for (int row = 0; row < 12; ++row) {
    const int y = 100 + row * 90;
    Box(200, y, 400, 70, {0.1f, 0.15f + 0.02f * static_cast<float>(row), 0.3f, 1});
    Label("Row " + std::to_string(row + 1), 220, y + 5, 360, 60, 40);
    Box(100, y, 70, 70, {1, 1, 1, 1})->sprite = "Textures/Bands";
  }
  const engine::Bitmap img = Draw("rows");
  EXPECT_LE(stats().uiDrawCalls, 3);
  for (int row = 0; row < 12; ++row) {
    const int y = 100 + row * 90;
    EXPECT_GT(Lit(img, 220, y + 5, 360, 60), 150) << "row " << row;
    EXPECT_GT(At(img, 135, y + 15).r, 200) << "row " << row;  // the icon's red top
    EXPECT_GT(At(img, 135, y + 55).b, 200) << "row " << row;  // and blue bottom
    EXPECT_NEAR(At(img, 590, y + 35).g, 255 * (0.15f + 0.02f * static_cast<float>(row)), 3) << "row " << row;
  }
}

// Drawing order survives the batching wherever graphics overlap.
TEST_F(UiRenderTest, OverlappingGraphicsKeepTheirOrder) {
  testing_support::TempAssets assets;
  assets.Write("Textures/Bands.png", TwoBandPng());
  Box(100, 100, 300, 300, {1, 0, 0, 1});                             // red, at the back
  Box(200, 200, 300, 300, {1, 1, 1, 1})->sprite = "Textures/Bands";  // over it
  Box(300, 300, 300, 300, {0, 1, 0, 1});                             // green, over both
  Box(100, 800, 200, 200, {0, 0, 1, 1});                             // apart from them
  const engine::Bitmap img = Draw("overlaps");
  const Rgb red = At(img, 150, 150), band = At(img, 250, 395), green = At(img, 450, 450),
            blue = At(img, 200, 900);
  EXPECT_TRUE(red.r > 240 && red.g < 10 && red.b < 10);
  EXPECT_TRUE(band.b > 240 && band.r < 10);  // the sprite's blue half lies over the red box
  EXPECT_TRUE(green.g > 240 && green.r < 10 && green.b < 10);
  EXPECT_TRUE(blue.b > 240 && blue.r < 10);
  EXPECT_LE(stats().uiDrawCalls, 3);
}

TEST_F(UiRenderTest, ACanvasThatDidNotChangeWritesNoVertices) {
  engine::Text* score = Label("1", 100, 300, 520, 80);
  Box(100, 500, 200, 50, {0.5f, 0.5f, 0.5f, 1});
  const int before = Lit(Draw("still_1"), 100, 300, 520, 80);
  Draw("still_2");
  EXPECT_EQ(stats().uiUploads, 0);
  score->text = "8888";
  const int after = Lit(Draw("still_3"), 100, 300, 520, 80);
  EXPECT_EQ(stats().uiUploads, 1);
  EXPECT_GT(after, before * 3);
}

// Copies of a label in other colours (an outline, a shadow) share its
// picture and still show each in its colour.
TEST_F(UiRenderTest, OneColourCopiesOfALabelShareOnePicture) {
  for (const auto& [dx, dy] : {std::pair{-3, 0}, {3, 0}, {0, -3}, {0, 3}}) {
    Label("SKIP", 100 + dx, 300 + dy, 300, 80, 60)->color = {0, 0, 0, 1};
  }
  Label("SKIP", 100, 300, 300, 80, 60);
  Label("SKIP", 100, 600, 300, 80, 60)->color = {1, 0.1f, 0.1f, 1};
  Box(80, 280, 340, 120, {0.5f, 0.5f, 0.5f, 1})->object().SetAsFirstSibling();
  const engine::Bitmap img = Draw("outlined");
  EXPECT_EQ(stats().texts, 1);
  int white = 0, black = 0, red = 0, redWhite = 0;
  for (int y = 280; y < 400; ++y) {
    for (int x = 80; x < 420; ++x) {
      const Rgb c = At(img, x, y);
      white += std::min({c.r, c.g, c.b}) > 240 ? 1 : 0;
      black += std::max({c.r, c.g, c.b}) < 20 ? 1 : 0;
      const Rgb d = At(img, x, y + 300);
      red += d.r > 240 && d.g < 40 ? 1 : 0;
      redWhite += std::min({d.r, d.g, d.b}) > 200 ? 1 : 0;
    }
  }
  EXPECT_GT(white, 400);
  EXPECT_GT(black, 300);
  EXPECT_GT(red, 400);
  EXPECT_EQ(redWhite, 0);
}

TEST_F(UiRenderTest, WhatCannotBeSeenIsNotDrawn) {
  Label("far away", -900, 300, 300, 80);   // off the screen
  Box(100, 1400, 200, 200, {1, 1, 1, 1});  // below it
  Box(100, 300, 200, 200, {1, 1, 1, 0});   // see-through
  engine::SceneObject* mask = AddUi("Mask", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  mask->AddComponent<engine::RectMask2D>();
  Box(0, 0, 200, 200, {1, 1, 1, 1}, mask);  // clipped to nothing
  Box(400, 600, 100, 100, {0, 1, 0, 1});    // the one seen
  const engine::Bitmap img = Draw("unseen");
  EXPECT_EQ(stats().uiElements, 1);
  EXPECT_EQ(stats().texts, 0);
  EXPECT_GT(At(img, 450, 650).g, 240);
  EXPECT_LT(MeanLuma(img, 100, 300, 200, 200), 20);
}

// A label scaled by a tween is drawn from pictures a size step apart, and
// sharp at its own size once it holds still.
TEST_F(UiRenderTest, ALabelGrowingEveryFrameKeepsFewPicturesAndEndsSharp) {
  engine::Text* label = Label("+12", 200, 400, 300, 120, 60);
  for (int i = 0; i <= 24; ++i) {
    label->transform().SetLocalScale(1.0f + static_cast<float>(i) / 24.0f);
    Draw("growing");
  }
  EXPECT_LE(stats().texts, 10);  // 25 sizes, about eight steps of a tenth
  const engine::Bitmap still = Draw("grown");
  engine::Text* fresh = Label("+12", 200, 800, 300, 120, 60);
  fresh->transform().SetLocalScale(2.0f);
  const engine::Bitmap both = Draw("grown_and_fresh");
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 600; ++x) {
      ASSERT_EQ(Luma(At(both, 200 + x, 400 + y)), Luma(At(both, 200 + x, 800 + y))) << x << ", " << y;
    }
  }
  EXPECT_GT(Lit(still, 200, 400, 600, 240), 1000);
}

}  // namespace
}  // namespace render_test
