// The game drawn from asset bundles looks as it does from the built-in
// resources: pictures, shaders and templates all come out of the bundles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/resource_store.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/render/offscreen.h"
#include "game/bundled_game.h"
#include "game_render/drawn_game.h"

namespace {

using game_render_test::Rgb;

class BundlesRender : public game_render_test::Drawn<testing_support::BundledScreens> {
 public:
  // A level under way behind the play screen, drawn with a renderer of its own.
  engine::Bitmap PlayAndDraw(const std::string& name, bool fromBundles) {
    offscreen.reset();
    std::string error;
    offscreen = engine::OffscreenRenderer::Create(kWidth, kHeight, error);
    EXPECT_TRUE(offscreen) << error;
    engine::Random::Seed(12345);
    if (fromBundles) {
      BootToMenuFromBundles();
    } else {
      BootToMenu();
    }
    StartFromMenu();
    Grip();
    Lift();
    Seconds(0.5);
    return Draw(name);
  }
};

TEST_F(BundlesRender, ALevelFromBundlesIsDrawnAsFromTheBuiltInResources) {
  std::vector<std::string> missing;
  const int sink = engine::AddLogSink([&](engine::LogSeverity, std::string_view l) {
    if (l.find("no picture") != std::string_view::npos || l.find("no shader") != std::string_view::npos ||
        l.rfind("shader ", 0) == 0) {
      missing.emplace_back(l);
    }
  });
  // The store holds only the tables: a picture or shader that did not come
  // from the bundles would be drawn white or not at all.
  const engine::Bitmap bundled = PlayAndDraw("level_from_bundles", true);
  for (const char* bundle :
       {"textures.ui.ld", "shaders.mobile.ld", "shaders.internal.ld", "prefabs.props.blocks.ld"}) {
    EXPECT_TRUE(vorn::SAssetBundleManager::IsLoadAssetBundle(bundle)) << bundle;
  }
  engine::RemoveLogSink(sink);
  EXPECT_TRUE(missing.empty()) << missing.front();

  world.reset();
  offscreen.reset();
  vorn::UseBuiltInResources();
  sinkhole::GameStart::ResourceMode = vorn::LoadMode::Resources;
  ResetStatics();
  std::filesystem::remove(SavePath());
  engine::ResourceStore::SetRoot(SINKHOLE_ASSET_DIR);
  const engine::Bitmap builtIn = PlayAndDraw("level_built_in", false);

  ASSERT_EQ(bundled.rgba.size(), builtIn.rgba.size());
  int differ = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb a = At(bundled, x, y), b = At(builtIn, x, y);
      differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    }
  }
  EXPECT_LT(differ, kWidth * kHeight / 200) << "pixels that differ";
  // And it is a picture of something, not two equal blank frames.
  EXPECT_GT(Count(bundled, 0, 0, kWidth, kHeight, [](const Rgb& p) { return p.chroma() > 60; }), 3000);
}

}  // namespace
