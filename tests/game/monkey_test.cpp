#include <random>
#include <set>

#include "engine/input/input.h"
#include "engine/platform/random.h"
#include "screens_fixture.h"

namespace {

using sinkhole::CommonData;
using testing_support::ScreensTest;

// What a record must always be, whatever was pressed.
void ExpectSound(const sinkhole::UserData& d, const std::string& when) {
  EXPECT_GE(d.Coin, 0) << when;
  EXPECT_GE(d.Level, 1) << when;
  EXPECT_GE(d.PlayCount, 0) << when;
  const std::set<int> unique(d.SkinList.begin(), d.SkinList.end());
  EXPECT_EQ(unique.size(), d.SkinList.size()) << when << ": a skin listed twice";
  for (int id : d.SkinList) {
    EXPECT_TRUE(CommonData::IsClassic(id) || CommonData::IsCoin(id) || CommonData::IsTeshu(id)) << id;
  }
  EXPECT_TRUE(CommonData::IsClassic(d.CurSkinId) || unique.count(d.CurSkinId))
      << when << ": wears " << d.CurSkinId;
}

// A child let loose on the phone: taps, double taps and drags anywhere, the
// back key now and then, for two minutes of play. Nothing may crash and the
// saved record must stay sound all along.
TEST_F(ScreensTest, RandomPressesAnywhereNeverBreakTheGameOrTheSave) {
  BootToMenu();
  // Its own stream of choices, so that the game's randomness stays as it is.
  std::mt19937 rng(2024);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto spot = [&] { return engine::Vec2(static_cast<float>(pick(720)), static_cast<float>(pick(1280))); };
  for (int second = 0; second < 120; ++second) {
    for (int burst = 0; burst < 4; ++burst) {
      switch (pick(8)) {
        case 0:
        case 1:
        case 2:
          Pointer().Tap(spot());
          break;
        case 3: {  // a double tap
          const engine::Vec2 p = spot();
          Pointer().Tap(p);
          Pointer().Tap(p);
          break;
        }
        case 4:
        case 5: {
          const engine::Vec2 p = spot();
          Pointer().Drag(p, p + engine::Vec2(static_cast<float>(pick(400)) - 200, 0), 1 + pick(20));
          break;
        }
        case 6:
          Pointer().Wait(pick(30));
          break;
        default:
          if (pick(4) == 0) world->input().Queue(engine::KeyEvent{engine::Key::Back, true});
          break;
      }
    }
    RunPointer();
    world->input().Queue(engine::KeyEvent{engine::Key::Back, false});
    Seconds(0.5);
    ExpectSound(CommonData::UserData, "second " + std::to_string(second));
    if (HasFailure()) return;
  }
  Seconds(1.1);
  const std::string text = SaveText();
  ASSERT_TRUE(sinkhole::UserData::FromJson(text).has_value()) << text;
  ExpectSound(SavedRecord(), "the save file");
  EXPECT_EQ(SavedRecord(), CommonData::UserData);
}

}  // namespace
