/*
 * Draws small scenes offscreen and judges the pictures by measurements such as brightness,
 * sharpness and colour spread, not by stored reference images. Most tests draw the scene before
 * and after an effect is added or a setting changed, so each limit is relative to the same scene.
 * The fixture collects error lines from the log, and the tests of the shipped camera effects end
 * by requiring that there were none.
 */
#include <cmath>

#include "engine/platform/log.h"
#include "presentation/animation/s_text_gradient.h"
#include "presentation/effects/grey_shader_effect.h"
#include "presentation/effects/post_effect_base.h"
#include "presentation/effects/screen_space_ao_effect.h"
#include "presentation/scenes/show_fps.h"
#include "render/render_fixture.h"
#include "render/test_scene.h"

namespace render_test {
namespace {

// Adds to the render fixture a track scene, picture measures and a list of logged errors. The sink
// goes in after the base SetUp, so only what is logged from then on counts.
class EffectsRenderTest : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    sink = engine::AddLogSink([this](engine::LogSeverity s, std::string_view line) {
      if (s == engine::LogSeverity::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink writes into this fixture's list, so it goes before the rest is torn down.
    engine::RemoveLogSink(sink);
    RenderTest::TearDown();
  }
  Scene Track() {
    SceneOptions o;
    o.blocks = 120;
    o.hud = false;
    return BuildTrackScene(o);
  }
  // How much neighbouring pixels differ: sharp pictures differ more.
  static double Sharpness(const engine::Bitmap& img) {
    // Sums the brightness steps between horizontal neighbours on every second row: lumas 10, 50,
    // 50 add 40. The sum grows with the picture's size, so compare only pictures of equal size.
    double sum = 0;
    for (int y = 0; y < img.height; y += 2) {
      for (int x = 1; x < img.width; ++x) sum += std::abs(Luma(At(img, x, y)) - Luma(At(img, x - 1, y)));
    }
    return sum;
  }
  // The largest gap between two colour channels over a grid of every fourth pixel. Pure grey gives
  // 0, while a pixel of 200, 150, 90 gives 110.
  static int MaxChannelSpread(const engine::Bitmap& img) {
    int spread = 0;
    for (int y = 0; y < img.height; y += 4) {
      for (int x = 0; x < img.width; x += 4) {
        const Rgb c = At(img, x, y);
        spread = std::max({spread, std::abs(c.r - c.g), std::abs(c.g - c.b), std::abs(c.r - c.b)});
      }
    }
    return spread;
  }
  int sink = 0;
  std::vector<std::string> errors;
};

TEST_F(EffectsRenderTest, GreyTurnsThePictureGreyAndWithoutAShaderChangesNothing) {
  const Scene s = Track();
  const engine::Bitmap plain = Draw("effect_none");
  auto* grey = s.camera->AddComponent<sinkhole::GreyShaderEffect>();
  const engine::Bitmap passed = Draw("effect_grey_unset");
  int differ = 0;
  // Compares channel by channel; a difference of up to 2 passes as rounding.
  for (size_t i = 0; i < plain.rgba.size(); ++i) differ += std::abs(plain.rgba[i] - passed.rgba[i]) > 2 ? 1 : 0;
  EXPECT_EQ(differ, 0);
  grey->curShader = "Effects/Grey";
  const engine::Bitmap img = Draw("effect_grey");
  // Shows that the scene has strong colours to begin with, without which the grey check below
  // would prove nothing.
  EXPECT_GT(MaxChannelSpread(plain), 100);
  EXPECT_LE(MaxChannelSpread(img), 3);
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EffectsRenderTest, BlurSoftensThePicture) {
  const Scene s = Track();
  const double sharp = Sharpness(Draw("blur_none"));
  auto* blur = s.camera->AddComponent<sinkhole::GaussianBlur>();
  blur->shader = "Effects/GaussianBlur";
  const double soft = Sharpness(Draw("blur"));
  // The blur must take away at least 30 percent of the sharpness, which leaves room for
  // differences between drivers.
  EXPECT_LT(soft, sharp * 0.7);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Without the optional effects the blur, which only dresses the picture, is
// left out; the grey, which tells the player something, stays, drawn from a
// smaller picture.
TEST_F(EffectsRenderTest, WithoutOptionalEffectsTheBlurGoesButTheGreyStays) {
  const Scene s = Track();
  auto* grey = s.camera->AddComponent<sinkhole::GreyShaderEffect>();
  grey->curShader = "Effects/Grey";
  const double sharp = Sharpness(Draw("grey_sharp"));
  auto* blur = s.camera->AddComponent<sinkhole::GaussianBlur>();
  blur->shader = "Effects/GaussianBlur";
  EXPECT_LT(Sharpness(Draw("grey_blurred")), sharp * 0.7);
  const double blurred = Sharpness(Draw("grey_blurred_again"));
  // Turns off only the optional effects; shadows stay on, so they can't account for a change in
  // sharpness.
  offscreen->renderer().SetQuality({true, false});
  const engine::Bitmap low = Draw("grey_no_optional_effects");
  // The result must lie between the two earlier pictures: with sharp at 100 and blurred at 60, it
  // has to be above 72 and below 100. It stays under the sharp one because the grey is drawn from
  // a smaller picture.
  EXPECT_GT(Sharpness(low), blurred * 1.2);
  EXPECT_LT(Sharpness(low), sharp);
  EXPECT_LE(MaxChannelSpread(low), 3);
  EXPECT_GT(MeanLuma(low, 0, 0, 720, 1280), 60);  // a picture, not a black screen
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EffectsRenderTest, AmbientOcclusionDarkensWhereBlocksMeetTheGround) {
  const Scene s = Track();
  auto* ao = s.camera->AddComponent<sinkhole::ScreenSpaceAOEffect>();
  // Shows the occlusion term by itself, so scene colours can't be mistaken for shading.
  ao->OnlyShowAO = true;
  ao->SampleKernelRadius = 0.6f;
  const engine::Bitmap term = Draw("ao_only");
  // Open ground in front of the blocks is unoccluded; some pixels are shaded.
  EXPECT_GT(MeanLuma(term, 300, 1150, 120, 60), 200);
  int shaded = 0;
  for (int y = 0; y < term.height; y += 2) {
    for (int x = 0; x < term.width; x += 2) shaded += Luma(At(term, x, y)) < 180 ? 1 : 0;
  }
  // Every second pixel each way is sampled, 230,400 in a 720 by 1280 picture, so shading on a
  // small share of them is enough.
  EXPECT_GT(shaded, 500);
  ao->OnlyShowAO = false;
  const engine::Bitmap img = Draw("ao");
  EXPECT_GT(MaxChannelSpread(img), 100);  // composited over the coloured picture
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Asks for a picture every frame and never gives it back.
class LeakyEffect final : public engine::ImageEffect {
 public:
  void OnRenderImage(const engine::RenderTexture& source, const engine::RenderTexture& destination) override {
    // The returned picture is dropped on purpose and never released; the Blit still passes the
    // image on, so the frame is otherwise normal.
    engine::Graphics::GetTemporary(source.width, source.height);
    engine::Graphics::Blit(source, destination);
  }
};

TEST_F(EffectsRenderTest, PicturesAnEffectKeepsAreTakenBackAfterTheFrame) {
  const Scene s = Track();
  s.camera->AddComponent<LeakyEffect>();
  std::vector<std::string> warnings;
  // A sink of its own, since the fixture's keeps errors only.
  const int id = engine::AddLogSink([&](engine::LogSeverity sev, std::string_view line) {
    if (sev == engine::LogSeverity::Warning) warnings.emplace_back(line);
  });
  Draw("leaky");
  // Taken after one leaky frame as the baseline. If the pictures weren't taken back, the ten draws
  // below would push the count up each time.
  const int held = offscreen->renderer().stats().pictures;
  for (int i = 0; i < 10; ++i) Draw("leaky");
  // Removed before the checks, because a failing ASSERT leaves the function while the sink still
  // refers to the local list.
  engine::RemoveLogSink(id);
  EXPECT_EQ(offscreen->renderer().stats().pictures, held);
  // Eleven leaky frames, one warning: it is not repeated every frame.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("kept temporary pictures"), std::string::npos);
}

TEST_F(EffectsRenderTest, GradientLabelIsLightAtTheTopAndDarkAtTheBottom) {
  engine::SceneObject* cam = engine::SceneObject::Create("UICamera");
  auto* c = cam->AddComponent<engine::Camera>();
  c->clearFlags = engine::ClearFlags::SolidColor;
  // Mid-grey, about 128 in each channel, so both the light top and the dark bottom of the text
  // stand out from it.
  c->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
  engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::SceneObject* label = AddUi("Lab", canvas, {0.5f, 0.5f}, {0, 0}, {700, 300});
  auto* t = label->AddComponent<engine::Text>();
  t->text = "█████";
  t->fontSize = 200;
  t->color = {1, 0, 0, 1};  // replaced by the gradient
  t->alignment = engine::TextAnchor::MiddleCenter;
  label->AddComponent<sinkhole::STextGradient>();
  const engine::Bitmap img = Draw("gradient");
  // Scan the middle column for the text's top and bottom rows.
  int top = -1, bottom = -1;
  for (int y = 0; y < img.height; ++y) {
    const Rgb p = At(img, 360, y);
    // Where the gradient itself passes through mid-grey, rows are taken for background. That does
    // no harm, as only the first and last text rows are kept.
    const bool text = std::abs(p.r - 128) > 20 || std::abs(p.g - 128) > 20;
    if (text && top < 0) top = y;
    if (text) bottom = y;
  }
  // Also fails when no text is found, since both rows are then -1 and their difference is 0.
  ASSERT_GT(bottom - top, 60);
  // Four rows inside the text, clear of edge pixels blended with the background.
  const Rgb high = At(img, 360, top + 4), low = At(img, 360, bottom - 4);
  EXPECT_GT(Luma(high), 200);
  EXPECT_LT(Luma(low), 50);
  EXPECT_LT(std::abs(high.r - high.g), 10);  // the label's red is gone
}

TEST_F(EffectsRenderTest, FrameRateLabelIsDrawnInTheTopRightCorner) {
  engine::SceneObject* cam = engine::SceneObject::Create("Camera");
  auto* c = cam->AddComponent<engine::Camera>();
  c->clearFlags = engine::ClearFlags::SolidColor;
  c->backgroundColor = {0, 0, 0, 1};
  auto* fps = engine::SceneObject::Create("Fps")->AddComponent<sinkhole::ShowFPS>();
  // Counts strongly red pixels in the right-hand strip from column 620, over the label's 60 rows.
  const auto redPixels = [](const engine::Bitmap& img) {
    int n = 0;
    for (int y = 10; y < 70; ++y) {
      for (int x = 620; x < img.width; ++x) n += At(img, x, y).r > 120 && At(img, x, y).g < 60 ? 1 : 0;
    }
    return n;
  };
  fps->object().SetActive(false);
  EXPECT_EQ(redPixels(Draw("fps_off")), 0) << "switched off, it draws nothing";
  fps->object().SetActive(true);
  const engine::Bitmap img = Draw("fps");
  int red = 0, elsewhere = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const Rgb p = At(img, x, y);
      // On a black background red alone tells whether something is drawn, so outside the label a
      // pixel of another colour with enough red counts too.
      const bool lit = p.r > 120;
      // The label's rectangle, kept whole on the screen: 200 wide, 10 in from the right.
      if (x >= 510 && y >= 10 && y < 70) {
        red += lit && p.g < 60 ? 1 : 0;
      } else {
        elsewhere += lit ? 1 : 0;
      }
    }
  }
  EXPECT_GT(red, 40);
  // Nothing may spill out of the label's area, even by one pixel.
  EXPECT_EQ(elsewhere, 0);
  // Destroying the object must clear the label from the next picture, just as switching it off
  // did.
  fps->object().Destroy();
  EXPECT_EQ(redPixels(Draw("fps_gone")), 0);
}

}  // namespace
}  // namespace render_test
