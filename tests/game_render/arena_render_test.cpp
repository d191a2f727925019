// An arena match drawn as a player sees it: holes of several sizes and
// skins in the city, the crown on the leader, the arrows towards rivals out
// of sight, the ranking; and the result at the end. Checks go by properties
// of the picture; the pictures go to $SINKHOLE_RENDER_OUT when it is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "game/arena/arena_bot.h"
#include "game/arena/arena_director.h"
#include "game/holes/follow_camera.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/holes/robot.h"
#include "game/match/arena_run.h"
#include "game/screens/ui_arena_play_panel.h"
#include "game/screens/ui_arena_result_panel.h"
#include "game/screens_fixture.h"
#include "game/widgets/screen_util.h"
#include "game/world/scene_tools.h"
#include "game_render/drawn_game.h"

namespace {

using game_render_test::Rgb;
using sinkhole::BaseHole;
using sinkhole::PlayerPool;

class ArenaRenderTest : public game_render_test::Drawn<testing_support::ScreensTest> {
 public:
  void TearDown() override {
    Drawn::TearDown();
    PlayerPool::PlayerBuffer.clear();
    sinkhole::Robot::LockList.clear();
  }

  // A royale begun as from the menu, its countdown over and `seconds` played
  // by the bot behind the play screen.
  void Play(sinkhole::ArenaKind kind, float seconds, float length = 0) {
    Boot();
    sinkhole::ArenaDirector::Instance()->matchSeconds = length;
    auto* run = engine::SceneObject::Create("[ArenaRun]")->AddComponent<sinkhole::ArenaRun>();
    run->kind = kind;
    run->useBot = true;
    run->withScreens = true;
    Seconds(sinkhole::ArenaDirector::CountdownSeconds + 0.2);
    ASSERT_EQ(director().phase(), sinkhole::ArenaDirector::Phase::Running);
    Seconds(seconds);
  }
  static sinkhole::ArenaDirector& director() { return *sinkhole::ArenaDirector::Instance(); }
  static sinkhole::Player& player() { return *PlayerPool::Player(); }

  static void Grow(BaseHole& h, int level) {
    while (h.RoleLevel < level) h.AddScore(static_cast<int>(h.NeedExp - h.CurExp));
  }
  // Rivals of several sizes around the player, in sight; the largest leads.
  void StageRivals() {
    // The bot lets go of the stick and every rival stands still.
    if (auto* bot = world->FindFirst<sinkhole::ArenaBot>()) engine::SceneObject::Destroy(bot);
    for (const auto& ref : PlayerPool::PlayerBuffer) {
      if (ref.get() != &player()) ref->MoveSpeed = 0;
    }
    // On open ground, where the city's spawn nodes are.
    const auto* nodes = sinkhole::SceneTools::TrGenerateNodes.get();
    if (nodes && nodes->childCount() > 0)
      player().transform().SetPosition(nodes->child(0)->transform().position());
    Grow(player(), 4);
    Seconds(0.5);  // the camera draws back for the new level
    struct Place {
      engine::Vec2 screen;  // pixels, origin bottom left
      int level;
    } places[] = {{{250, 800}, 6}, {{560, 820}, 3}, {{560, 400}, 2}, {{250, 420}, 1}};
    // Four rivals still in play, the most grown for the largest part (a level only grows).
    std::vector<BaseHole*> rivals;
    for (const auto& ref : PlayerPool::PlayerBuffer) {
      if (ref.get() != &player() && !ref->IsDead) rivals.push_back(ref.get());
    }
    std::stable_sort(rivals.begin(), rivals.end(),
                     [](const BaseHole* a, const BaseHole* b) { return a->RoleLevel > b->RoleLevel; });
    ASSERT_GE(rivals.size(), 4u);
    const engine::Camera& camera = *world->FindFirst<sinkhole::FollowCamera>()->SceneCamera();
    for (size_t i = 0; i < 4; ++i) {
      BaseHole& rival = *rivals[i];
      Grow(rival, places[i].level);
      const engine::Ray ray = camera.ScreenPointToRay(places[i].screen);
      rival.transform().SetPosition(ray.GetPoint(-ray.origin.y / ray.direction.y));
    }
    // The others wait out of sight, round the player, so that the picture
    // holds the staged holes and their tags alone, and arrows for the rest.
    const engine::Vec3 centre = player().transform().position();
    for (size_t i = 4; i < rivals.size(); ++i) {
      const float a = 6.2831853f * static_cast<float>(i - 4) / static_cast<float>(rivals.size() - 4);
      rivals[i]->transform().SetPosition(centre + engine::Vec3(std::sin(a), 0, std::cos(a)) * 80.0f);
    }
    leader = rivals[0];
    staged.assign(rivals.begin(), rivals.begin() + 4);
    leader->Score = 5000;
    Seconds(1.5);  // growth tweens and the crown refresh; the level-up banner has gone
  }

  std::pair<int, int> Pixel(const engine::Vec3& at) {
    const engine::Vec3 s = world->FindFirst<sinkhole::FollowCamera>()->SceneCamera()->WorldToScreenPoint(at);
    return {static_cast<int>(s.x), kHeight - static_cast<int>(s.y)};
  }
  static int Glyphs(const engine::Bitmap& img, const engine::Text& label) {
    const int want[3] = {static_cast<int>(label.color.r * 255), static_cast<int>(label.color.g * 255),
                         static_cast<int>(label.color.b * 255)};
    const auto [x, y, w, h] = Box(label);
    return Count(img, x, y, w, h, [&](const Rgb& p) {
      return std::abs(p.r - want[0]) + std::abs(p.g - want[1]) + std::abs(p.b - want[2]) < 60;
    });
  }
  static engine::Text* Label(engine::SceneObject* root, const char* name) {
    engine::SceneObject* o = root ? vorn::SceneExtend::FindChildByName(root, name) : nullptr;
    return o ? o->GetComponentInChildren<engine::Text>() : nullptr;
  }

  BaseHole* leader = nullptr;
  std::vector<const BaseHole*> staged;
};

TEST_F(ArenaRenderTest, AMatchInProgressShowsTheHolesTheCrownTheArrowsAndTheRanking) {
  Play(sinkhole::ArenaKind::Royale, 2);
  ASSERT_NO_FATAL_FAILURE(StageRivals());
  const engine::Bitmap img = Draw("arena_in_progress");

  // A city, not a blank sky: many colours, bright and dark.
  EXPECT_GT(Count(img, 0, 0, 720, 1280, [](const Rgb& c) { return c.chroma() > 60; }), 20000);
  EXPECT_GT(Count(img, 0, 0, 720, 1280, [](const Rgb& c) { return c.luma() < 50; }), 3000);

  // The staged holes and the player's are dark openings, the small ones too
  // (a trail's sprites may sparkle over one).
  int openings = 0;
  std::vector<const BaseHole*> shown = staged;
  shown.push_back(&player());
  for (const BaseHole* h : shown) {
    const auto [x, y] = Pixel(h->transform().position());
    const int r =
        std::max(3, (Pixel(h->transform().position() + engine::Vec3(h->HoleRadius / 2, 0, 0)).first - x) / 3);
    const int dark = Count(img, x - r, y - r / 2, 2 * r, r, [](const Rgb& c) { return c.luma() < 50; });
    EXPECT_GT(dark, r * r / 2) << h->RoleName << " at " << x << "," << y;
    openings += dark > r * r / 2 ? 1 : 0;
  }
  EXPECT_GE(openings, 5);

  // The leader wears a golden crown above its opening; the player does not.
  ASSERT_TRUE(leader->TrHuangguan->activeInHierarchy());
  EXPECT_FALSE(player().TrHuangguan->activeSelf());
  const auto [cx, cy] = Pixel(leader->TrHuangguan->transform().position());
  const int gold = Count(img, cx - 40, cy - 40, 80, 80,
                         [](const Rgb& c) { return c.r > 190 && c.g > 120 && c.b < 110 && c.r - c.b > 120; });
  EXPECT_GT(gold, 150) << "crown at " << cx << "," << cy;

  // Arrows at the edge for the rivals out of sight, each in its rival's colour.
  auto* hud = Shown<sinkhole::UiArenaPlayPanel>(vorn::PanelRoot::WinPanel());
  ASSERT_TRUE(hud);
  int arrows = 0;
  for (const auto& pieces : hud->Marks()->drawn()) {
    engine::SceneObject* indicator = pieces.arrow.get();
    if (!indicator || !indicator->activeSelf() || indicator->name() != "ArenaIndicator") continue;
    auto* arrow = indicator->FindChild("Arrow")->GetComponent<engine::Image>();
    const auto c = arrow->rectTransform().GetScreenCorners();
    const int x = static_cast<int>(std::min({c[0].x, c[1].x, c[2].x, c[3].x}));
    const int y = kHeight - static_cast<int>(std::max({c[0].y, c[1].y, c[2].y, c[3].y}));
    const Rgb want{static_cast<int>(arrow->color.r * 255), static_cast<int>(arrow->color.g * 255),
                   static_cast<int>(arrow->color.b * 255)};
    const int painted = Count(img, x, y, 64, 64, [&](const Rgb& p) {
      return std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < 60;
    });
    EXPECT_GT(painted, 200) << pieces.name->GetComponent<engine::Text>()->text;
    EXPECT_TRUE(x >= -8 && x <= 720 - 56 && y >= -8 && y <= 1280 - 56) << "inside the picture";
    ++arrows;
  }
  EXPECT_GE(arrows, 5) << "twenty holes: most are out of sight";

  // The ranking: the leader's name on the first row, the time, the level.
  for (const char* name : {"Row0", "Row1", "Row4", "Lab_Time", "Lab_Level"}) {
    engine::Text* label = Label(&hud->object(), name);
    ASSERT_TRUE(label) << name;
    EXPECT_GT(Glyphs(img, *label), 40) << name << " '" << label->text << "'";
  }
  engine::Text* first = Label(vorn::SceneExtend::FindChildByName(&hud->object(), "Row0"), "Label");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->displayText().substr(first->displayText().rfind(' ') + 1), leader->RoleName);
}

TEST_F(ArenaRenderTest, TheResultShowsTheRankingThePlaceAndTheCoins) {
  Play(sinkhole::ArenaKind::Classic, 0, 6);
  for (int i = 0; i < 60 * 12 && !Shown<sinkhole::UiArenaResultPanel>(vorn::PanelRoot::WinPanel()); ++i)
    Frames(1);
  auto* result = Shown<sinkhole::UiArenaResultPanel>(vorn::PanelRoot::WinPanel());
  ASSERT_TRUE(result);
  Seconds(0.5);
  const engine::Bitmap img = Draw("arena_result");
  for (const char* name : {"Lab_Title", "Lab_Place", "Lab_Reward", "Lab_Coin"}) {
    engine::Text* label = Label(&result->object(), name);
    ASSERT_TRUE(label) << name;
    EXPECT_GT(Glyphs(img, *label), 60) << name << " '" << label->text << "'";
  }
  // Seven rows, one per hole, each with its place, name and score written.
  for (int i = 0; i < 7; ++i) {
    engine::SceneObject* row =
        vorn::SceneExtend::FindChildByName(&result->object(), "Row" + std::to_string(i));
    ASSERT_TRUE(row && row->activeInHierarchy()) << i;
    for (const char* cell : {"Place", "Name", "Score"}) {
      engine::Text* label = row->FindChild(cell)->GetComponent<engine::Text>();
      EXPECT_GT(Glyphs(img, *label), 20) << "row " << i << " " << cell << " '" << label->text << "'";
    }
  }
  EXPECT_FALSE(vorn::SceneExtend::FindChildByName(&result->object(), "Row7")->activeSelf());
}

}  // namespace
