// The arena's city drawn from the arena camera: from the play pose of a new
// hole and from the higher poses of a grown one. Checks go by properties of
// the picture: a city is many colours and many shades, not one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/image.h"
#include "framework/ui/ui_root.h"
#include "game/game_fixture.h"
#include "game/holes/follow_camera.h"
#include "game_render/drawn_game.h"

namespace {

using game_render_test::Rgb;

class CityRenderTest : public game_render_test::Drawn<testing_support::GameTest> {
 public:
  // The city switched on in place of the track, the camera rig on a
  // stand-in for the player's hole at `at` in the pose for hole level `level`.
  void ShowCity(engine::Vec3 at, int level) {
    Boot();
    sinkhole::SceneMgr& m = mgr();
    m.MapObj->SetActive(false);
    m.TrHole->SetActive(false);
    m.LevelObj->SetActive(true);
    // The city alone, without the menu over it.
    if (vorn::UiRoot* ui = vorn::UiRoot::uiRoot.get()) ui->UiCanvas()->object().SetActive(false);
    engine::SceneObject* hole = engine::SceneObject::Create("Role", m.SceneCanvas.get());
    hole->transform().SetPosition(at);
    sinkhole::FollowCamera& rig = *m.FollowCameraRig;
    rig.SetParent(hole);
    rig.SetPlay();
    if (level > 1) rig.Change(level);
    Frames(240);  // the pose's tween, and walkers out on the pavements
  }

  // Shares of the picture by coarse colour (4 levels a channel) and by hue.
  struct Variety {
    int colours = 0;  // coarse colours that cover at least 0.3 % of the picture
    int hues = 0;     // of six hue sectors, those that cover at least 1 % (saturated pixels only)
    float lumaSpread = 0;
  };
  static Variety Measure(const engine::Bitmap& img) {
    std::map<int, int> coarse;
    std::array<int, 6> hue{};
    double sum = 0, sum2 = 0;
    const int n = img.width * img.height;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const Rgb c = At(img, x, y);
        ++coarse[(c.r / 64) * 16 + (c.g / 64) * 4 + c.b / 64];
        sum += c.luma();
        sum2 += static_cast<double>(c.luma()) * c.luma();
        if (c.chroma() < 50) continue;
        const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
        const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
        float h = mx == r   ? std::fmod((g - b) / (mx - mn), 6.0f)
                  : mx == g ? (b - r) / (mx - mn) + 2
                            : (r - g) / (mx - mn) + 4;
        if (h < 0) h += 6;
        ++hue[static_cast<size_t>(std::min(5, static_cast<int>(h)))];
      }
    }
    Variety v;
    for (const auto& [key, count] : coarse) v.colours += count * 1000 >= n * 3 ? 1 : 0;
    for (int count : hue) v.hues += count * 100 >= n ? 1 : 0;
    const double mean = sum / n;
    v.lumaSpread = static_cast<float>(std::sqrt(std::max(0.0, sum2 / n - mean * mean)));
    return v;
  }
};

struct Pose {
  const char* name;
  engine::Vec3 at;
  int level;
};

class CityPoses : public CityRenderTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CityPoses, TheCityIsVariedFromTheArenaCamera) {
  const Pose& pose = GetParam();
  ShowCity(pose.at, pose.level);
  const engine::Bitmap img = Draw(pose.name);
  const Variety v = Measure(img);
  EXPECT_GE(v.colours, 12) << "a city of a few flat colours";
  EXPECT_GE(v.hues, 3) << "a city of one hue";
  EXPECT_GT(v.lumaSpread, 25) << "no light and shade";
  EXPECT_GT(MeanLuma(img, 0, 0, 720, 1280), 70) << "too dark";
  EXPECT_LT(MeanLuma(img, 0, 0, 720, 1280), 225) << "washed out";
}

INSTANTIATE_TEST_SUITE_P(Arena, CityPoses,
                         ::testing::Values(Pose{"city_play_pose", {28, 0, 4}, 1},
                                           Pose{"city_level_5", {-24, 0, -30}, 5},
                                           Pose{"city_level_12", {0, 0, -24}, 12},
                                           Pose{"city_level_20", {-24, 0, 24}, 20},
                                           // From the southern edge the top pose looks over the whole city.
                                           Pose{"city_whole", {0, 0, -56}, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
