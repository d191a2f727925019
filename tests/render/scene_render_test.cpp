#include <set>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/mesh_data.h"
#include "render/render_fixture.h"
#include "render/test_scene.h"

namespace render_test {
namespace {

using SceneRenderTest = RenderTest;

TEST_F(SceneRenderTest, TrackSceneIsDesignSizedAndNotBlank) {
  BuildTrackScene();
  const engine::Bitmap img = Draw("track");
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);
  std::set<uint32_t> colours;
  // Every eighth pixel both ways gives 90 * 160 = 14400 samples, plenty for counting colours.
  for (int y = 0; y < img.height; y += 8) {
    for (int x = 0; x < img.width; x += 8) {
      const Rgb c = At(img, x, y);
      // Keeps the top five bits of a channel and packs the three into 15 bits, so shades within
      // the same step of 8 count once: 200 and 207 both become 25.
      colours.insert(static_cast<uint32_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)));
    }
  }
  // Sky, road, kerbs, blocks in six colours, their shades and shadows.
  EXPECT_GT(colours.size(), 40u);
  EXPECT_GT(offscreen->renderer().stats().instances, 100);
  EXPECT_GT(offscreen->renderer().stats().shadowCasters, 0);
}

TEST_F(SceneRenderTest, HudIsDrawnOverTheSceneByTheUiCamera) {
  BuildTrackScene();
  const engine::Bitmap img = Draw("hud");
  // The progress bar's fill (green) near the top, over the blocks.
  int green = 0;
  for (int x = 140; x < 380; ++x) {
    const Rgb c = At(img, x, 163);
    green += c.g > 150 && c.r < 80 ? 1 : 0;
  }
  // The loop covers 240 pixels, so at least 201 must be green, which leaves some for the ends of
  // the bar.
  EXPECT_GT(green, 200);
  EXPECT_GE(offscreen->renderer().stats().uiElements, 4);
}

// Brightness of the ground at a world point, from the main camera.
float GroundLuma(const engine::Bitmap& img, const Scene& s, const engine::Vec3& p) {
  const engine::Vec3 sp = s.camera->GetComponent<engine::Camera>()->WorldToScreenPoint(p);
  // Flips y to bitmap rows and starts two pixels before the point, which centres the 5 by 5 box on
  // it.
  return MeanLuma(img, static_cast<int>(sp.x) - 2, 1280 - static_cast<int>(sp.y) - 2, 5, 5);
}

TEST_F(SceneRenderTest, SeeThroughShaderBlendsWithWhatIsBehind) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  AddBox("Back", {0, 1, 20}, {6, 2, 1}, Hex(0xff0000));
  engine::MeshRenderer* glass = AddBox("Glass", {0, 1, 16}, {3, 2, 1}, engine::Color{0, 0, 1, 0.5f});
  // The glass is 1 deep and centred at z 16, so z 15.5 is its near face, with the red wall
  // standing behind it.
  const engine::Vec3 p = s.camera->GetComponent<engine::Camera>()->WorldToScreenPoint({0, 1.5f, 15.5f});
  const int x = static_cast<int>(p.x), y = 1280 - static_cast<int>(p.y);
  // The same box is drawn twice with nothing but the shader changed. Under this one the alpha of
  // 0.5 has no effect, so no red may come through.
  glass->material.shader = "Mobile/Diffuse";
  const Rgb opaque = At(Draw("glass_opaque"), x, y);
  glass->material.shader = "Legacy Shaders/Transparent/Diffuse";
  const Rgb blended = At(Draw("glass"), x, y);
  EXPECT_LT(opaque.r, 40);
  EXPECT_GT(opaque.b, 150);
  // Half of the wall's full red would be about 128; 80 allows for shading.
  EXPECT_GT(blended.r, 80) << "the red wall shows through";
  EXPECT_GT(blended.b, 60);
}

TEST_F(SceneRenderTest, CullingMaskAndViewLeaveOutWhatACameraMustNotDraw) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  engine::MeshRenderer* hidden = AddBox("OtherLayer", {0, 1, 14}, {2, 2, 2}, Hex(0xff0000));
  hidden->object().SetLayer(9);
  // Clears the UI bit and bit 9, the layer given to the hidden box, and leaves the other layers
  // drawn.
  s.camera->GetComponent<engine::Camera>()->cullingMask = ~(engine::kUiLayerMask | (1u << 9));
  // Behind the camera and on a layer it does draw, so this box has to be left out by the view
  // test, which the culled counter shows.
  AddBox("Behind", {0, 1, -40}, {2, 2, 2}, Hex(0xff0000));
  const engine::Bitmap img = Draw("mask");
  int red = 0;
  for (int y = 0; y < img.height; y += 2) {
    for (int x = 0; x < img.width; x += 2) {
      const Rgb c = At(img, x, y);
      red += c.r > 200 && c.g < 80 && c.b < 80 ? 1 : 0;
    }
  }
  EXPECT_EQ(red, 0);
  EXPECT_GE(offscreen->renderer().stats().culled, 1);
}

// The renderer keeps what it found for each mesh renderer between frames;
// whatever changes afterwards (place, size, mesh, colour, switched off and
// on, destroyed, a ground mark added) must show in the next picture.
TEST_F(SceneRenderTest, ChangesToADrawnRendererShowInTheNextPicture) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  const auto* cam = s.camera->GetComponent<engine::Camera>();
  engine::MeshRenderer* box = AddBox("Box", {0, 1, 14}, {2, 2, 2}, Hex(0xff0000));
  const auto screen = [&](const engine::Vec3& p) {
    const engine::Vec3 sp = cam->WorldToScreenPoint(p);
    return std::pair(static_cast<int>(sp.x), 1280 - static_cast<int>(sp.y));
  };
  const auto red = [](const Rgb& c) { return c.r > 150 && c.g < 90 && c.b < 90; };
  const auto blue = [](const Rgb& c) { return c.b > 150 && c.r < 90 && c.g < 90; };
  const auto [x0, y0] = screen({0, 1, 14});
  const auto [x1, y1] = screen({-4, 1, 14});
  ASSERT_GT(std::abs(x1 - x0), 40);
  EXPECT_TRUE(red(At(Draw("cache_first"), x0, y0)));

  box->transform().SetPosition({-4, 1, 14});
  engine::Bitmap img = Draw("cache_moved");
  EXPECT_TRUE(red(At(img, x1, y1))) << "drawn where it went";
  EXPECT_FALSE(red(At(img, x0, y0))) << "not where it was";

  // Moved by its parent: its own transform never changed.
  engine::SceneObject* parent = engine::SceneObject::Create("Parent");
  box->object().SetParent(parent);
  parent->transform().SetPosition({4, 0, 0});
  img = Draw("cache_parent_moved");
  EXPECT_TRUE(red(At(img, x0, y0)));
  EXPECT_FALSE(red(At(img, x1, y1)));

  box->material.color = Hex(0x0000ff);
  img = Draw("cache_recoloured");
  EXPECT_TRUE(blue(At(img, x0, y0)));

  box->mesh = "no such mesh";
  img = Draw("cache_no_mesh");
  EXPECT_FALSE(blue(At(img, x0, y0))) << "a mesh that is not there is not drawn";
  box->mesh = "box";
  box->object().SetActive(false);
  img = Draw("cache_inactive");
  EXPECT_FALSE(blue(At(img, x0, y0)));
  box->object().SetActive(true);
  img = Draw("cache_active_again");
  EXPECT_TRUE(blue(At(img, x0, y0)));

  // Marked as ground, it is cut by an opening under it.
  box->transform().SetLocalScale({2, 0.02f, 2});
  engine::SceneObject* hole = engine::SceneObject::Create("Hole");
  hole->transform().SetPosition({0, 1, 14});
  hole->AddComponent<engine::HoleOpening>()->radius = 0.6f;
  img = Draw("cache_before_ground_mark");
  EXPECT_TRUE(blue(At(img, x0, y0))) << "what stands on the ground stays whole over an opening";
  box->object().AddComponent<engine::GroundSurface>();
  img = Draw("cache_ground_mark");
  EXPECT_FALSE(blue(At(img, x0, y0))) << "the opening cuts the ground";

  box->object().Destroy();
  hole->Destroy();
  img = Draw("cache_destroyed");
  EXPECT_FALSE(blue(At(img, x0, y0)));
}

TEST_F(SceneRenderTest, FewerScenePixelsStillFillThePictureAndLeaveTheHudSharp) {
  BuildTrackScene();
  const engine::Bitmap full = Draw("scale_full");
  offscreen->renderer().SetRenderScale(0.5f);
  const engine::Bitmap half = Draw("scale_half");
  ASSERT_EQ(half.width, 720);
  double diff = 0;
  // The bytes are promoted to int before subtracting, so a negative difference does not wrap. The
  // sum becomes a mean per channel on the 0 to 255 scale.
  for (size_t i = 0; i < full.rgba.size(); ++i) diff += std::abs(full.rgba[i] - half.rgba[i]);
  diff /= static_cast<double>(full.rgba.size());
  EXPECT_GT(diff, 0.1);  // softer,
  EXPECT_LT(diff, 12);   // but the same picture
  // The progress bar of the HUD is drawn at full size on top.
  for (int x = 140; x < 580; x += 7) {
    const Rgb a = At(full, x, 163), b = At(half, x, 163);
    // Exact equality works as the bar is not scaled; a bar drawn at half size would differ at its
    // edges.
    EXPECT_EQ(a.g, b.g) << x;
  }
  offscreen->renderer().SetRenderScale(0.1f);
  EXPECT_EQ(offscreen->renderer().renderScale(), 0.5f);
}

struct ShadowCase {
  bool casts;
  bool lowQuality;  // the window's quality with no shadows
};

class ShadowRenderTest : public RenderTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowRenderTest, PillarShadesTheGroundAwayFromTheSunOnlyWhenItCastsAndShadowsAreOn) {
  const bool casts = GetParam().casts;
  if (GetParam().lowQuality) offscreen->renderer().SetQuality({false, false});
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  engine::MeshRenderer* pillar = AddBox("Pillar", {0, 1.5f, 14}, {1, 3, 1}, Hex(0xffd166));
  pillar->castShadows = casts;
  // Where the pillar's shadow falls: along the light's way, on the ground.
  engine::Vec3 dir = engine::World::Current().FindFirst<engine::Light>()->transform().forward();
  const engine::Vec3 shade = engine::Vec3(0, 1.5f, 14) + dir * (1.5f / -dir.y);
  const engine::Vec3 sunny = engine::Vec3(0, 1.5f, 14) - dir * (1.5f / -dir.y);
  const engine::Bitmap img = Draw(GetParam().lowQuality ? "shadow_low_quality"
                                  : casts               ? "shadow"
                                                        : "no_shadow");
  const float dark = GroundLuma(img, s, {shade.x, 0, shade.z});
  const float lit = GroundLuma(img, s, {sunny.x, 0, sunny.z});
  EXPECT_GT(lit, 150);  // the ground is drawn, and lit
  if (casts && !GetParam().lowQuality) {
    EXPECT_LT(dark, lit - 30);
  } else {
    EXPECT_NEAR(dark, lit, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Casting, ShadowRenderTest,
                         ::testing::Values(ShadowCase{true, false}, ShadowCase{false, false},
                                           ShadowCase{true, true}),
                         [](const auto& info) {
                           return std::string(info.param.lowQuality ? "LowQuality" : "High") +
                                  (info.param.casts ? "Casting" : "NotCasting");
                         });

TEST_F(SceneRenderTest, EveryShaderCaseBuildsSoftShadowsFogAndTextures) {
  std::vector<std::string> errors;
  const int sink = engine::AddLogSink([&](engine::LogSeverity sev, std::string_view line) {
    if (sev == engine::LogSeverity::Error) errors.emplace_back(line);
  });
  engine::RendererOptions soft;
  soft.softShadows = 1;
  std::string error;
  // The fixture's renderer was made without these options, so soft shadows need one of their own.
  auto renderer = engine::OffscreenRenderer::Create(720, 1280, error, soft);
  ASSERT_TRUE(renderer) << error;
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  // No such picture exists, and the draw has to manage without logging an error.
  AddBox("Pillar", {0, 1.5f, 14}, {1, 3, 1}, Hex(0xffd166))->material.texture = "Textures/NoSuchPicture";
  engine::RenderSettings& settings = engine::RenderSettings::Current();
  // A copy, not a reference, so the fog changes can be undone afterwards.
  const engine::RenderSettings saved = settings;
  settings.fog = true;
  settings.fogStart = 5;
  settings.fogEnd = 40;
  settings.fogColor = {1, 1, 1, 1};
  // The fixture's Draw would use its own renderer, so the frame it normally runs is run here by
  // hand.
  Frames(1);
  const engine::Bitmap img = renderer->Draw(*world);
  // The settings and the log sink reach beyond this renderer, so both are put back before the
  // checks. The sink also refers to the local errors list.
  settings = saved;
  engine::RemoveLogSink(sink);
  // The message is evaluated only on failure, when the list has a first entry.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Far down the road (about 42 units from the camera) the fog has made the ground white.
  const engine::Vec3 far = s.camera->GetComponent<engine::Camera>()->WorldToScreenPoint({0, 0, 30});
  // At clamps to the picture's edge, so a point off the picture would be read from the wrong place
  // unnoticed.
  ASSERT_GT(far.y, 0);
  ASSERT_LT(far.y, 1280);
  const Rgb c = At(img, static_cast<int>(far.x), 1280 - static_cast<int>(far.y));
  EXPECT_GT(std::min({c.r, c.g, c.b}), 245);
}

// Round blocks far down the road are drawn with fewer faces, in the scene
// and in the shadow map, and look the same: the same blocks drawn with a
// mesh that has no coarser versions give nearly the same picture.
TEST_F(SceneRenderTest, SmallRoundBlocksCostFewerTrianglesAndKeepTheirShape) {
  engine::MeshLibrary::Register("whole sphere", engine::MakeSphere(16, 10));
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  BuildTrackScene(o);
  std::vector<engine::MeshRenderer*> balls;
  for (int i = 0; i < 40; ++i) {
    engine::MeshRenderer* r =
        AddBox("Ball", {-4.0f + static_cast<float>(i % 8), 0.25f, 20.0f + 8.0f * (i / 8)}, engine::Vec3(0.5f),
               Hex(0xff0000));
    r->mesh = "sphere";
    balls.push_back(r);
  }
  const auto redPixels = [](const engine::Bitmap& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) n += At(img, x, y).r > 120 && At(img, x, y).g < 60 ? 1 : 0;
    }
    return n;
  };
  const engine::Bitmap fewer = Draw("balls_fewer_faces");
  const engine::RenderStats fewerStats = offscreen->renderer().stats();
  for (engine::MeshRenderer* r : balls) r->mesh = "whole sphere";
  const engine::Bitmap whole = Draw("balls_whole");
  const engine::RenderStats& wholeStats = offscreen->renderer().stats();
  EXPECT_LT(fewerStats.triangles, wholeStats.triangles * 2 / 3);
  EXPECT_LT(fewerStats.shadowTriangles, wholeStats.shadowTriangles * 2 / 3);
  const int a = redPixels(fewer), b = redPixels(whole);
  ASSERT_GT(b, 2000);
  EXPECT_NEAR(a, b, b * 0.02);
}

// A block floating out of sight throws its shadow into the view only along
// the light: the one whose shadow lands on the road is drawn into the
// shadow map and darkens the road; one whose shadow falls beside the view
// is left out.
TEST_F(SceneRenderTest, OnlyBlocksThatCanShadeTheViewCastShadows) {
  SceneOptions o;
  o.blocks = 0;
  o.hud = false;
  const Scene s = BuildTrackScene(o);
  const engine::Camera* cam = s.camera->GetComponent<engine::Camera>();
  const engine::Vec3 dir = engine::World::Current().FindFirst<engine::Light>()->transform().forward();
  const auto above = [&](engine::Vec3 ground) { return ground - dir * (12.0f / -dir.y); };
  const engine::Vec3 road{0, 0, 16}, beside{-14, 0, 4};
  ASSERT_LT(cam->WorldToScreenPoint(beside).x, -20);  // the second shadow lands outside the picture
  const int before = [&] {
    Draw("casters_none");
    return offscreen->renderer().stats().shadowCasters;
  }();
  const engine::Bitmap bare = Draw("casters_none");
  AddBox("Cloud", above(road), engine::Vec3(2), Hex(0xffffff));
  const engine::Bitmap shaded = Draw("casters_one");
  EXPECT_EQ(offscreen->renderer().stats().shadowCasters, before + 1);
  const engine::Vec3 seen = cam->WorldToScreenPoint(above(road));
  ASSERT_TRUE(seen.x < 0 || seen.x > 720 || seen.y < 0 || seen.y > 1280);  // the cloud itself is out of sight
  EXPECT_LT(GroundLuma(shaded, s, road), GroundLuma(bare, s, road) - 30);
  AddBox("Far cloud", above(beside), engine::Vec3(2), Hex(0xffffff));
  Draw("casters_beside");
  EXPECT_EQ(offscreen->renderer().stats().shadowCasters, before + 1);
}

}  // namespace
}  // namespace render_test
