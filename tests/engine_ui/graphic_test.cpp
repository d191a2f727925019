/*
 * Checks the triangles an image builds for partial fills, and how rich text is split into coloured
 * runs. Each fill case sets up an image, has its mesh built, and reduces the triangles to an area
 * and a centroid for comparison with a table. The rich text table feeds both the parser and the
 * stripper, whose results must agree. Separate tests cover clamping, fading and labels.
 */
#include <cmath>

#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::Color;
using engine::FillMethod;
using engine::Image;
using engine::TextRun;
using engine::Vec2;
using ui_testing::UiTest;

struct MeshStats {
  float area = 0;       // as a fraction of the rectangle
  Vec2 centroid{0, 0};  // in the unit square
  bool counterClockwise = true;
};

// Works in texture coordinates, so the figures do not depend on the rectangle's size. Half the
// cross product of two edges is a triangle's signed area, positive when it winds
// counter-clockwise: (0, 0), (1, 0), (1, 1) gives 0.5.
MeshStats Measure(const Image& img) {
  const engine::Rect r = img.rectTransform().rect();
  const auto mesh = img.BuildMesh();
  MeshStats s;
  Vec2 weighted(0, 0);
  for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
    const Vec2 a = mesh[i].uv, b = mesh[i + 1].uv, c = mesh[i + 2].uv;
    const float area = 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    if (area < -1e-6f) s.counterClockwise = false;
    s.area += area;
    weighted += (a + b + c) / 3.0f * area;
    // Positions are the texture coordinates spread over the rectangle.
    EXPECT_NEAR(mesh[i].position.x, r.x + a.x * r.width, 1e-3);
  }
  // An empty mesh has no area to divide by, so its centroid stays at (0, 0).
  if (s.area > 0) s.centroid = weighted / s.area;
  return s;
}

struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float area;
  Vec2 centroid;  // roughly where the filled part lies (±0.05)
};

class Fill : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, CoversTheFilledPart) {
  const FillCase& c = GetParam();
  Image* img = ImageAt(canvasObject, "Ring", {0, 0}, {200, 100});
  img->type = engine::ImageType::Filled;
  img->fillMethod = c.method;
  img->fillOrigin = c.origin;
  img->fillClockwise = c.clockwise;
  img->SetFillAmount(c.amount);
  const MeshStats s = Measure(*img);
  EXPECT_NEAR(s.area, c.area, 1e-4);
  EXPECT_TRUE(s.counterClockwise);
  if (c.area > 0) {
    EXPECT_NEAR(s.centroid.x, c.centroid.x, 0.05);
    EXPECT_NEAR(s.centroid.y, c.centroid.y, 0.05);
  }
}

// Radial360 origins go anticlockwise: 0 is the bottom, 1 the right, 2 the top. Angles are taken in
// the unit square, not in pixels: an eighth from the right is the triangle (0.5, 0.5), (1, 0.5),
// (1, 1) with its centroid at (0.83, 0.67), although the image is 200 × 100.
const FillCase kFills[] = {
    {"HorizontalFromLeft", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0.15f, 0.5f}},
    {"HorizontalFromRight", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.85f, 0.5f}},
    {"VerticalFromTop", FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.75f}},
    {"RadialQuarterFromBottomClockwise", FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.29f, 0.29f}},
    {"RadialQuarterFromBottomAnticlockwise", FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.71f, 0.29f}},
    {"RadialHalfFromTop", FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.75f, 0.5f}},
    {"RadialEighthStopsAtACorner", FillMethod::Radial360, 1, false, 0.125f, 0.125f, {0.83f, 0.67f}},
    {"RadialFull", FillMethod::Radial360, 0, true, 1, 1, {0.5f, 0.5f}},
    {"RadialEmpty", FillMethod::Radial360, 0, true, 0, 0, {0, 0}},
    {"Radial90Half", FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0.33f, 0.67f}},
    {"Radial180Half", FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.29f, 0.5f}},
};
// The case name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, Fill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fill, SimpleImagesIgnoreTheFillAndAmountsAreClamped) {
  Image* img = ImageAt(canvasObject, "Plain", {0, 0}, {10, 10});
  img->SetFillAmount(0.2f);
  EXPECT_NEAR(Measure(*img).area, 1, 1e-5);
  img->SetFillAmount(7);
  EXPECT_EQ(img->fillAmount(), 1);
  // NaN can slip through a plain clamp, as ordering comparisons with it are false. The amount is 1
  // beforehand, so a 0 here has really been written.
  img->SetFillAmount(std::nanf(""));
  EXPECT_EQ(img->fillAmount(), 0);
}

TEST_F(Fill, ColourTweensFadeGraphicsAndTheTintStaysApart) {
  Image* img = ImageAt(canvasObject, "Coin", {0, 0}, {10, 10});
  img->tint = {0.5f, 0.5f, 0.5f, 1};
  engine::tween::Fade(*img, 0, 0.1f);
  Frames(10);
  // The fade works on the alpha of color, while the tint enters separately in drawColor() and
  // keeps its red of 0.5.
  EXPECT_EQ(img->color.a, 0);
  EXPECT_EQ(img->drawColor().r, 0.5f);
}

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

struct RichCase {
  const char* name;
  const char* text;
  std::vector<TextRun> runs;
};

class RichText : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichText, ParsesIntoColouredRuns) {
  EXPECT_EQ(engine::ParseRichText(GetParam().text, kWhite), GetParam().runs);
  std::string joined;
  for (const TextRun& r : GetParam().runs) joined += r.text;
  EXPECT_EQ(engine::StripRichText(GetParam().text), joined);
}

// Tags the parser does not accept stay in the text, while an accepted tag left open lasts to the
// end of the string. Closing an inner colour brings back the outer one, so a, b, c come out red,
// green, red. Hex 80 is 128, hence the alpha of 128 / 255.
const RichCase kRich[] = {
    {"Plain", "Level 12", {{"Level 12", kWhite}}},
    {"ColouredWord",
     "Get <color=#ff0000>500</color> coins",
     {{"Get ", kWhite}, {"500", kRed}, {" coins", kWhite}}},
    {"NestedColoursUnwind",
     "<color=#ff0000>a<color=#00ff00>b</color>c</color>",
     {{"a", kRed}, {"b", Color{0, 1, 0, 1}}, {"c", kRed}}},
    {"AlphaInTheTag", "<color=#ff000080>x</color>", {{"x", Color{1, 0, 0, 128 / 255.0f}}}},
    {"UnknownTagIsText", "<blink>hi</blink>", {{"<blink>hi</blink>", kWhite}}},
    {"BadColourIsText", "<color=red>x</color>", {{"<color=red>x</color>", kWhite}}},
    {"LoneClosingTagIsText", "a</color>b", {{"a</color>b", kWhite}}},
    {"UnclosedAngle", "1 < 2 <color=#ff0000>3", {{"1 < 2 ", kWhite}, {"3", kRed}}},
    {"BoldAndSize",
     "<b>big <size=40>deal</size></b>",
     {{"big ", kWhite, true}, {"deal", kWhite, true, false, 40}}},
    {"EmptyTagsLeaveNoRuns", "<color=#ff0000></color>", {}},
    {"ChineseText", "<color=#ff0000>金币</color>x2", {{"金币", kRed}, {"x2", kWhite}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RichText, ::testing::ValuesIn(kRich),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextLabel, FadingALabelFadesItsColouredWordsAndPlainLabelsKeepTags) {
  engine::World world;
  engine::Text* t = engine::SceneObject::Create("Lab_Coin")->AddComponent<engine::Text>();
  t->text = "<color=#ff0000>9</color>";
  t->color = {1, 1, 1, 0.5f};
  ASSERT_EQ(t->runs().size(), 1u);
  // The tag decides red, green and blue, but the label's alpha of 0.5 still applies to the run.
  EXPECT_EQ(t->runs()[0].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(t->displayText(), "9");
  t->richText = false;
  EXPECT_EQ(t->displayText(), "<color=#ff0000>9</color>");
}

}  // namespace
