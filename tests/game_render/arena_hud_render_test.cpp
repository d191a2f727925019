// The arena's play screen as a player reads it at a glance: the marks of
// the rivals (true from the countdown on, never on one another nor on the
// cards of the screen, named and coloured by who can swallow whom), the
// leader's crown at a readable size, the player's own opening seen through
// what stands in front, the ranking and the marks from the same moment,
// no frame of the wrong screen after a choice, and the story of a fall from
// a royale. Checks go by properties of the pictures, written to
// $SINKHOLE_RENDER_OUT when it is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../arena/arena_match_fixture.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/scene/render_components.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "framework/ui/joystick.h"
#include "game/arena/arena_bot.h"
#include "game/holes/follow_camera.h"
#include "game/screens/ui_arena_pause_panel.h"
#include "game/world/scene_tools.h"
#include "game_render/drawn_game.h"
#include "presentation/effects/s_camera_transparent.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game_render_test::Rgb;
using sinkhole::ArenaDirector;
using sinkhole::BaseHole;
using sinkhole::IndicatorLayout;
using sinkhole::PlayerPool;
using Look = sinkhole::IndicatorLayout::Look;

// A box in the picture: x, y from the top left.
struct PixelBox {
  int x0, y0, x1, y1;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class ArenaHudPicture : public game_render_test::Drawn<testing_support::ArenaMatchTest> {
 public:
  // A match of that kind chosen from the menu, as a player chooses it.
  void FromMenu(const char* kind) {
    BootToMenu();
    director();  // short matches
    ASSERT_TRUE(Tap("Btn_Arena", Menu()));
    ASSERT_TRUE(Tap(kind, Menu()->GetChildPanel<sinkhole::UiArenaModePanel>()));
    ASSERT_NE(ArenaHud(), nullptr);
  }
  void UntilRunning() {
    for (int i = 0; i < 60 * 5 && director().phase() != ArenaDirector::Phase::Running; ++i) Frames(1);
    ASSERT_EQ(director().phase(), ArenaDirector::Phase::Running);
  }
  static sinkhole::UiArenaPlayPanel& hud() { return *ArenaHud(); }
  static sinkhole::Player& player() { return *PlayerPool::Player(); }
  static std::vector<BaseHole*> Rivals() {
    std::vector<BaseHole*> out;
    for (const auto& ref : PlayerPool::PlayerBuffer) {
      if (ref.get() != &player()) out.push_back(ref.get());
    }
    return out;
  }
  // Every rival stands still where the test puts it.
  static void Freeze() {
    for (BaseHole* r : Rivals()) r->MoveSpeed = 0;
  }
  static void Grow(BaseHole& h, int level) {
    while (h.RoleLevel < level) h.AddScore(static_cast<int>(h.NeedExp - h.CurExp));
  }
  const engine::Camera& camera() const { return *sinkhole::BaseHole::SceneCamera(); }
  // Where a point of the world is in the picture.
  Vec2 Pixel(const Vec3& at) const {
    const Vec3 s = camera().WorldToScreenPoint(at);
    return {s.x, static_cast<float>(kHeight) - s.y};
  }
  // A point of the ground under a pixel of the picture.
  Vec3 Ground(Vec2 pixel) const {
    const engine::Ray ray = camera().ScreenPointToRay({pixel.x, static_cast<float>(kHeight) - pixel.y});
    return ray.GetPoint(-ray.origin.y / ray.direction.y);
  }
  // What a widget covers in the picture.
  static PixelBox BoxOf(const engine::SceneObject* o) {
    const auto c =
        vorn::SceneExtend::GetRectTransform(const_cast<engine::SceneObject*>(o))->GetScreenCorners();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& p : c)
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {static_cast<int>(x0), kHeight - static_cast<int>(y1), static_cast<int>(x1),
            kHeight - static_cast<int>(y0)};
  }
  // What a mark of the layout covers in the picture (canvas units from the
  // middle are pixels here: the picture has the design size).
  static PixelBox BoxOf(const IndicatorLayout::Box& b) {
    return {
        static_cast<int>(kWidth / 2 + b.at.x - b.half.x), static_cast<int>(kHeight / 2 - b.at.y - b.half.y),
        static_cast<int>(kWidth / 2 + b.at.x + b.half.x), static_cast<int>(kHeight / 2 - b.at.y + b.half.y)};
  }
  static int CountIn(const engine::Bitmap& img, const PixelBox& b, auto test) {
    return Count(img, b.x0, b.y0, b.width(), b.height(), test);
  }
  static bool Near(const Rgb& p, const engine::Color& c, int tolerance = 60) {
    return std::abs(p.r - static_cast<int>(c.r * 255)) + std::abs(p.g - static_cast<int>(c.g * 255)) +
               std::abs(p.b - static_cast<int>(c.b * 255)) <
           tolerance;
  }
  static bool White(const Rgb& p) { return p.r > 225 && p.g > 225 && p.b > 225; }
  // The active mark objects of a kind ("ArenaIndicator", "ArenaNameTag").
  static std::vector<engine::SceneObject*> MarkObjects(const char* kind) {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* o : hud().TrIndicators->FindChild("Arrows")->children()) {
      if (o->activeSelf() && o->name() == kind) out.push_back(o);
    }
    return out;
  }
  static std::string Words(const engine::Ref<engine::SceneObject>& o) {
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->displayText() : "<none>";
  }
  static std::string TextOf(engine::SceneObject* o, const char* child) {
    engine::SceneObject* c = o ? vorn::SceneExtend::FindChildByName(o, child) : nullptr;
    auto* t = c ? c->GetComponent<engine::Text>() : nullptr;
    return t ? t->displayText() : "<none>";
  }
};

// The arrows and tags drawn, each with its mark and rival.
struct DrawnMark {
  const IndicatorLayout::Mark* mark;
  BaseHole* rival;
  const sinkhole::RivalMarks::Pieces* drawn;
};
std::vector<DrawnMark> DrawnMarks(const sinkhole::UiArenaPlayPanel& hud) {
  std::vector<DrawnMark> out;
  const sinkhole::RivalMarks& m = *hud.Marks();
  for (size_t i = 0; i < m.marks().size(); ++i)
    out.push_back({&m.marks()[i], m.rivals()[i].get(), &m.drawn()[i]});
  return out;
}
bool IsArrow(const IndicatorLayout::Mark& m) { return m.look == Look::Labelled || m.look == Look::Bare; }

TEST_F(ArenaHudPicture, DuringTheCountdownEveryArrowPointsWhereItsRivalIs) {
  FromMenu("Btn_Royale");
  Seconds(1);
  ASSERT_EQ(director().phase(), ArenaDirector::Phase::Countdown);
  const engine::Bitmap img = Draw("arena_countdown_arrows");
  const Vec3 from = player().transform().position();
  const Vec2 middle = Pixel(from);
  const float r = Pixel(from + Vec3(player().HoleRadius / 2, 0, 0)).x - middle.x;
  const PixelBox opening{static_cast<int>(middle.x - r), static_cast<int>(middle.y - r),
                         static_cast<int>(middle.x + r), static_cast<int>(middle.y + r)};
  int arrows = 0;
  for (const DrawnMark& d : DrawnMarks(hud())) {
    if (!IsArrow(*d.mark)) continue;
    ++arrows;
    const Vec3 way = d.rival->transform().position() - from;
    const float bearing = std::atan2(way.x, way.z);
    const auto off = [&](float angle) { return std::fabs(std::remainder(bearing - angle, 2 * 3.14159265f)); };
    // The pointer turns towards its rival; the arrow itself may slide along
    // the edge to keep clear of its neighbours, but not to another side.
    const auto* pointer = d.drawn->arrow->FindChild("Arrow");
    const float pointed = -pointer->transform().localEulerAngles().z * engine::kDeg2Rad;
    const float placed = std::atan2(d.mark->at.x, d.mark->at.y);
    EXPECT_LT(off(pointed), 0.5f) << d.rival->RoleName << " lies at " << bearing << " rad, its arrow points at "
                                  << pointed;
    EXPECT_LT(off(placed), 1.0f) << d.rival->RoleName << " lies at " << bearing << " rad, its arrow sits at "
                                 << placed;
    EXPECT_FALSE(BoxOf(d.mark->covers).Overlaps(opening))
        << d.rival->RoleName << "'s arrow on the player's hole";
    const auto* arrow = d.drawn->arrow->FindChild("Arrow")->GetComponent<engine::Image>();
    EXPECT_GT(CountIn(img, BoxOf(IndicatorLayout::Box{d.mark->at, IndicatorLayout::kArrowHalf}),
                      [&](const Rgb& p) { return Near(p, arrow->color); }),
              300)
        << d.rival->RoleName << "'s arrow is drawn where it was placed";
  }
  EXPECT_GE(arrows, 10) << "nineteen rivals, most out of sight";
  // The player's own opening shows at the middle, clear of every mark.
  EXPECT_GT(Count(img, static_cast<int>(middle.x) - 10, static_cast<int>(middle.y) - 5, 20, 10,
                  [](const Rgb& c) { return c.luma() < 50; }),
            150);
}

TEST_F(ArenaHudPicture, NineteenRivalsAllRoundNeverCoverOneAnotherNorTheCards) {
  FromMenu("Btn_Royale");
  UntilRunning();
  Freeze();
  // All round the player's hole and out of sight, at many distances, six of
  // them bunched in one direction.
  const Vec3 at = player().transform().position();
  const std::vector<BaseHole*> rivals = Rivals();
  ASSERT_EQ(rivals.size(), 19u);
  for (size_t i = 0; i < rivals.size(); ++i) {
    const float a =
        i < 13 ? 2 * 3.14159265f * static_cast<float>(i) / 13 : 1.0f + 0.05f * static_cast<float>(i - 13);
    const float d = 55 + 6 * static_cast<float>(i % 7);
    Vec3 p = at + Vec3(d * std::sin(a), 0, d * std::cos(a));
    p = glm::clamp(p, Vec3(-118, 0, -118), Vec3(118, 0, 118));
    rivals[i]->transform().SetPosition(p);
  }
  Frames(2);
  const engine::Bitmap img = Draw("arena_nineteen_rivals");

  std::vector<PixelBox> cards;
  engine::SceneObject& root = hud().object();
  for (const char* name : {"TrRank", "TimePill", "TrLevel", "Btn_Pause", "StickBase"}) {
    cards.push_back(BoxOf(vorn::SceneExtend::FindChildByName(&root, name)));
  }
  if (hud().TrFeed->activeInHierarchy()) cards.push_back(BoxOf(hud().TrFeed->FindChild("Back")));
  const std::vector<DrawnMark> marks = DrawnMarks(hud());
  int labelled = 0, bare = 0, grouped = 0, counted = 0;
  float farthestLabelled = 0, nearestUnlabelled = 1e9f;
  for (size_t i = 0; i < marks.size(); ++i) {
    const DrawnMark& d = marks[i];
    const float distance = glm::distance(d.rival->transform().position(), at);
    ASSERT_NE(d.mark->look, Look::Hidden) << d.rival->RoleName << " has no mark";
    if (d.mark->look == Look::Labelled) ++labelled, farthestLabelled = std::max(farthestLabelled, distance);
    if (d.mark->look == Look::Bare) ++bare;
    if (d.mark->look == Look::Grouped) ++grouped;
    if (d.mark->look != Look::Labelled) nearestUnlabelled = std::min(nearestUnlabelled, distance);
    counted += d.mark->joined;
    if (d.mark->look == Look::Grouped) continue;
    const PixelBox box = BoxOf(d.mark->covers);
    EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= kWidth && box.y1 <= kHeight) << "on screen";
    for (const PixelBox& card : cards) EXPECT_FALSE(box.Overlaps(card)) << d.rival->RoleName << " on a card";
    for (size_t j = 0; j < i; ++j) {
      if (marks[j].mark->look == Look::Grouped) continue;
      EXPECT_FALSE(box.Overlaps(BoxOf(marks[j].mark->covers)))
          << d.rival->RoleName << " on " << marks[j].rival->RoleName;
    }
    // Drawn where it was placed: the arrow in its rival's colour, the name
    // in white on its pill, the count of the others it stands for.
    const auto* arrow = d.drawn->arrow->FindChild("Arrow")->GetComponent<engine::Image>();
    EXPECT_GT(CountIn(img, BoxOf(IndicatorLayout::Box{d.mark->at, IndicatorLayout::kArrowHalf}),
                      [&](const Rgb& p) { return Near(p, arrow->color); }),
              200)
        << d.rival->RoleName;
    if (d.mark->look == Look::Labelled) {
      EXPECT_EQ(Words(d.drawn->name), d.rival->RoleName + " Lv " + std::to_string(d.rival->RoleLevel));
      EXPECT_GT(CountIn(img, BoxOf(d.drawn->name.get()), White), 120) << d.rival->RoleName << "'s name";
    }
    if (d.mark->joined > 0) {
      EXPECT_EQ(Words(d.drawn->count), "+" + std::to_string(d.mark->joined));
      EXPECT_GT(CountIn(img, BoxOf(d.drawn->badge.get()), White), 25) << "the count is drawn";
    }
  }
  EXPECT_EQ(labelled, sinkhole::RivalMarks::kLabelled) << "the nearest keep their names";
  EXPECT_LE(farthestLabelled, nearestUnlabelled);
  EXPECT_GT(bare, 0);
  EXPECT_EQ(counted, grouped) << "every rival without an arrow of its own is counted by one";
  EXPECT_EQ(labelled + bare + grouped, 19);
  // The ranking still reads whole.
  for (int row = 0; row < 5; ++row) {
    engine::SceneObject* label = vorn::SceneExtend::FindChildByName(
        vorn::SceneExtend::FindChildByName(&root, "Row" + std::to_string(row)), "Label");
    EXPECT_GT(CountIn(img, BoxOf(label), White), 80) << "row " << row;
  }
}

TEST_F(ArenaHudPicture, RivalsInSightCarryTheirNameAndLevelColouredByWhoCanSwallowWhom) {
  FromMenu("Btn_Classic");
  UntilRunning();
  Freeze();
  Grow(player(), 3);
  Seconds(1.5);  // grown, the banner gone
  struct Case {
    Vec2 screen;
    int level;
    sinkhole::RivalMarks::Threat threat;
  } cases[] = {{{170, 420}, 5, sinkhole::RivalMarks::Threat::Hunter},
               {{560, 460}, 1, sinkhole::RivalMarks::Threat::Prey},
               {{590, 1060}, 3, sinkhole::RivalMarks::Threat::Even}};
  const std::vector<BaseHole*> rivals = Rivals();
  for (size_t i = 0; i < 3; ++i) {
    Grow(*rivals[i], cases[i].level);
    rivals[i]->transform().SetPosition(Ground(cases[i].screen));
  }
  for (size_t i = 3; i < rivals.size(); ++i)
    rivals[i]->transform().SetPosition({118, 0, 118 - 4.0f * static_cast<float>(i)});
  Seconds(0.5);
  const engine::Bitmap img = Draw("arena_name_tags");
  const std::vector<DrawnMark> marks = DrawnMarks(hud());
  for (size_t i = 0; i < 3; ++i) {
    const auto it =
        std::find_if(marks.begin(), marks.end(), [&](const DrawnMark& d) { return d.rival == rivals[i]; });
    ASSERT_NE(it, marks.end());
    ASSERT_EQ(it->mark->look, Look::Tag) << rivals[i]->RoleName;
    EXPECT_EQ(Words(it->drawn->name), rivals[i]->RoleName + " Lv " + std::to_string(cases[i].level));
    // Red for a hunter, green for prey, dark for an equal, whatever lies behind.
    const auto looks = [threat = cases[i].threat](const Rgb& p) {
      switch (threat) {
        case sinkhole::RivalMarks::Threat::Hunter:
          return p.r > p.g + 60 && p.r > p.b + 60;
        case sinkhole::RivalMarks::Threat::Prey:
          return p.g > p.r + 40 && p.g > p.b + 20;
        case sinkhole::RivalMarks::Threat::Even:
          break;
      }
      return p.luma() < 100 && p.chroma() < 40;
    };
    const PixelBox box = BoxOf(it->drawn->pill.get());
    EXPECT_GT(CountIn(img, box, looks), box.width() * box.height() / 3)
        << rivals[i]->RoleName << " in the pill of its threat";
    EXPECT_GT(CountIn(img, BoxOf(it->drawn->name.get()), White), 150) << rivals[i]->RoleName;
    // Over or under its hole.
    const Vec2 hole = Pixel(rivals[i]->transform().position());
    EXPECT_NEAR((box.x0 + box.x1) / 2, hole.x, 90);
    EXPECT_LT(std::abs((box.y0 + box.y1) / 2 - hole.y), 200);
  }
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(BoxOf(marks[i].mark->covers).Overlaps(BoxOf(marks[j].mark->covers)));
  }
}

// What the ranking and the marks say of every hole: its level, drawn in the
// same frame by both.
TEST_F(ArenaHudPicture, TheRankingAndTheMarksShowTheSameLevelsInTheSameFrame) {
  FromMenu("Btn_Classic");
  UntilRunning();
  engine::SceneObject::Create("Bot", nullptr)->AddComponent<sinkhole::ArenaBot>();
  const auto rowOf = [](const BaseHole* h) {
    const auto& holes = PlayerPool::PlayerBuffer;
    return static_cast<int>(std::find(holes.begin(), holes.end(), h) - holes.begin());
  };
  for (int frame = 0; frame < 240; ++frame) {
    // Now and then a rival grows between two frames.
    if (frame % 40 == 0) {
      BaseHole& r = *Rivals()[static_cast<size_t>(frame / 40) % Rivals().size()];
      r.AddScore(static_cast<int>(r.NeedExp - r.CurExp));
    }
    Frames(1);
    for (const DrawnMark& d : DrawnMarks(hud())) {
      if (d.mark->look == Look::Hidden || d.mark->look == Look::Grouped || d.mark->look == Look::Bare)
        continue;
      const std::string level = "Lv " + std::to_string(d.rival->RoleLevel);
      EXPECT_EQ(Words(d.drawn->name), d.rival->RoleName + " " + level) << "frame " << frame;
      const int row = rowOf(d.rival);
      if (row < sinkhole::UiArenaPlayPanel::kRankRows) {
        engine::SceneObject* r =
            vorn::SceneExtend::FindChildByName(&hud().object(), "Row" + std::to_string(row));
        EXPECT_EQ(TextOf(r, "Level"), level) << d.rival->RoleName << ", frame " << frame;
      }
    }
    // The crown of the ranking is on the row of the hole that wears it.
    for (int row = 0; row < sinkhole::UiArenaPlayPanel::kRankRows; ++row) {
      const BaseHole* h = PlayerPool::PlayerBuffer[static_cast<size_t>(row)].get();
      engine::SceneObject* r =
          vorn::SceneExtend::FindChildByName(&hud().object(), "Row" + std::to_string(row));
      EXPECT_EQ(r->FindChild("Crown")->activeSelf(), h->TrHuangguan->activeSelf()) << "frame " << frame;
    }
    if (HasFailure()) break;
  }
}

// The picture of every frame from a choice on: the choice's screen at once.
class FramesAfterAChoice : public ArenaHudPicture {
 public:
  void Record() {
    world->SetRenderHook([this] { frames.push_back({director().phase(), offscreen->Draw(*world)}); });
  }
  void Stop() { world->SetRenderHook(nullptr); }
  struct Frame {
    ArenaDirector::Phase phase;
    engine::Bitmap picture;
  };
  std::vector<Frame> frames;
};

TEST_F(FramesAfterAChoice, NoFrameOfTheMenuAfterRoyaleNorOfTheTrackAfterAgain) {
  BootToMenu();
  director();
  // The menu as it stands: its play button over the track's pale ground.
  engine::SceneObject* start = vorn::SceneExtend::FindChildByName(&Menu()->object(), "Btn_Start");
  const PixelBox play = BoxOf(start);
  const engine::Color orange = start->GetComponent<engine::Image>()->color;
  const engine::Bitmap menu = Draw("frames_menu");
  const auto menuShown = [&](const engine::Bitmap& img) {
    return CountIn(img, play, [&](const Rgb& p) { return Near(p, orange, 60); }) >
           play.width() * play.height() / 4;
  };
  const auto track = [](const engine::Bitmap& img) {
    return Count(img, 0, 0, kWidth, kHeight, [](const Rgb& p) {
             return std::abs(p.r - 252) + std::abs(p.g - 224) + std::abs(p.b - 196) < 40;
           }) > kWidth * kHeight / 5;
  };
  ASSERT_TRUE(menuShown(menu)) << "the test knows the menu when it sees it";
  ASSERT_TRUE(track(menu)) << "the test knows the track when it sees it";
  ASSERT_TRUE(Tap("Btn_Arena", Menu()));
  auto* modes = Menu()->GetChildPanel<sinkhole::UiArenaModePanel>();

  Record();
  ASSERT_TRUE(Tap("Btn_Royale", modes));
  Frames(20);
  Stop();
  size_t shown = 0;
  for (const Frame& f : frames) {
    if (f.phase == ArenaDirector::Phase::Idle) continue;  // before the click
    EXPECT_FALSE(menuShown(f.picture)) << "frame " << shown << " after the choice shows the menu";
    ++shown;
  }
  EXPECT_GE(shown, 20u);

  // To the result of a short match, then again.
  hud().LeaveMatch();
  Seconds(0.5);
  ASSERT_TRUE(Tap("Btn_Arena", Menu()));
  ASSERT_TRUE(Tap("Btn_Solo", Menu()->GetChildPanel<sinkhole::UiArenaModePanel>()));
  PlayOut();
  Seconds(2);
  ASSERT_NE(ArenaResult(), nullptr);
  frames.clear();
  Record();
  ASSERT_TRUE(Tap("Btn_Again", ArenaResult()));
  Frames(10);
  Stop();
  ASSERT_GE(frames.size(), 10u);
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_FALSE(track(frames[i].picture)) << "frame " << i << " after again";
  EXPECT_EQ(director().phase(), ArenaDirector::Phase::Countdown);
}

// The crown is gold on every hole; what changes in the picture when it goes
// is the crown, drawn: the largest patch of gold that comes and goes with it
// (a gold car it shades, or a "+N" still floating up elsewhere, is no crown).
PixelBox CrownDrawn(const engine::Bitmap& with, const engine::Bitmap& without) {
  const int w = with.width, h = with.height;
  std::vector<char> gold(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb a = ArenaHudPicture::At(with, x, y), b = ArenaHudPicture::At(without, x, y);
      gold[y * w + x] = a.r > 190 && a.g > 110 && a.b < 110 && a.r - a.b > 110 &&
                        std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) >= 60;
    }
  }
  // Gems and the crown's points break its gold: pieces this close are one.
  constexpr int kJoin = 6;
  PixelBox best{10000, 10000, -1, -1};
  size_t bestSize = 0;
  std::vector<int> todo;
  for (int start = 0; start < w * h; ++start) {
    if (!gold[start]) continue;
    PixelBox box{10000, 10000, -1, -1};
    size_t size = 0;
    todo.assign(1, start);
    gold[start] = 0;
    while (!todo.empty()) {
      const int i = todo.back(), x = i % w, y = i / w;
      todo.pop_back();
      ++size;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
      for (int dy = -kJoin; dy <= kJoin; ++dy) {
        for (int dx = -kJoin; dx <= kJoin; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || !gold[ny * w + nx]) continue;
          gold[ny * w + nx] = 0;
          todo.push_back(ny * w + nx);
        }
      }
    }
    if (size > bestSize) bestSize = size, best = box;
  }
  return best;
}

TEST_F(ArenaHudPicture, TheLeadersCrownKeepsAReadableSizeWhateverTheHoles) {
  struct Case {
    int player, leader;
    Vec2 farRim;  // where the leader's opening ends away from the camera, in the picture
  } cases[] = {{1, 1, {360, 420}}, {1, 6, {360, 420}}, {1, 20, {360, 420}}, {20, 1, {360, 300}}};
  FromMenu("Btn_Classic");
  UntilRunning();
  Freeze();
  sinkhole::Robot::LockList.clear();
  BaseHole& leader = *Rivals()[0];
  for (const Case& c : cases) {
    Grow(player(), c.player);
    Seconds(0.5);  // the camera draws back for the player's level
    // The leader, grown at once, stands where its far rim meets that point;
    // no frame runs from here, so nothing swallows anything.
    Grow(leader, c.leader);
    engine::tween::Kill(*leader.TrModel);
    leader.TrModel->transform().SetLocalScale(leader.HoleRadius);
    leader.transform().SetPosition(Ground(c.farRim) - Vec3(0, 0, leader.HoleRadius / 2));
    leader.ActiveHuangguan(true);
    // The marks laid out as the frame would lay them, round the crown where
    // it now stands; the picture without it keeps them where they are.
    hud().LateUpdate();
    const std::string name = "arena_crown_" + std::to_string(c.player) + "_" + std::to_string(c.leader);
    const engine::Bitmap with = Draw(name);
    leader.ActiveHuangguan(false);
    const PixelBox crown = CrownDrawn(with, Draw(name + "_without"));
    SCOPED_TRACE(name);
    EXPECT_GE(crown.width(), 0.05f * kWidth);
    EXPECT_LE(crown.width(), 0.16f * kWidth);
    EXPECT_LE(crown.height(), 0.2f * kWidth);
    // Over its hole, not over the middle of a large opening.
    EXPECT_LT(crown.y1, Pixel(leader.transform().position()).y);
    EXPECT_NEAR((crown.x0 + crown.x1) / 2, c.farRim.x, 30);
    leader.transform().SetPosition(player().transform().position() + Vec3(80, 0, 80));  // out of the way
  }
}

TEST_F(ArenaHudPicture, ThePlayerSeesTheirOpeningThroughWhatStandsInFrontAndNothingElseIsVeiled) {
  FromMenu("Btn_Solo");
  UntilRunning();
  Grow(player(), 4);
  Seconds(1.5);  // grown, and the banners have gone
  const Vec3 hole = player().transform().position();
  const float r = player().HoleRadius / 2;
  // A tall magenta block between the camera and the opening, hiding all of it.
  engine::SceneObject* block = engine::SceneObject::Create("Block");
  block->transform().SetPosition(hole + Vec3(0, 8, -6));
  block->transform().SetLocalScale({16, 16, 2});
  block->AddComponent<engine::BoxCollider>();
  block->AddComponent<engine::MeshRenderer>()->material.color = {0.9f, 0.05f, 0.9f, 1};
  const auto magenta = [](const Rgb& c) { return c.r > 2 * c.g + 40 && c.b > 2 * c.g + 40; };
  const Vec2 middle = Pixel(hole);
  const Vec2 left = Pixel(hole - Vec3(r, 0, 0)), right = Pixel(hole + Vec3(r, 0, 0));
  const Vec2 nearRim = Pixel(hole - Vec3(0, 0, r)), farRim = Pixel(hole + Vec3(0, 0, r));
  const PixelBox opening{static_cast<int>(left.x), static_cast<int>(farRim.y), static_cast<int>(right.x),
                         static_cast<int>(nearRim.y)};
  const int w = opening.width(), h = opening.height();
  const PixelBox inside{opening.x0 + w / 4, opening.y0 + h / 4, opening.x1 - w / 4, opening.y1 - h / 4};
  const int insidePixels = inside.width() * inside.height();
  const auto luma = [](const engine::Bitmap& img, const PixelBox& b) {
    return MeanLuma(img, b.x0, b.y0, b.width(), b.height());
  };
  auto* fader = camera().object().GetComponent<sinkhole::SCameraTransparent>();
  ASSERT_TRUE(fader && fader->CutWindow) << "the arena cuts what is in the way open";
  auto* cut = player().TrHole->GetComponent<engine::HoleOpening>();
  ASSERT_TRUE(cut->seenThrough);

  // Neither cut open nor seen through, the block hides the opening: what
  // the test would see if both broke.
  fader->SetEnabled(false);
  cut->seenThrough = false;
  Frames(1);
  const engine::Bitmap hidden = Draw("arena_opening_hidden");
  ASSERT_GT(CountIn(hidden, inside, magenta), insidePixels * 9 / 10) << "the block stands in front";

  // The silhouette alone (for what stands partly in front, off the line of
  // sight): the opening is a dark shape on the block, ringed in its colour.
  cut->seenThrough = true;
  const engine::Bitmap silhouette = Draw("arena_opening_silhouette");
  EXPECT_LT(luma(silhouette, inside), luma(hidden, inside) * 0.6f);
  EXPECT_GT(CountIn(silhouette, opening, [&](const Rgb& p) { return Near(p, cut->rimColor, 80); }),
            2 * (w + h));

  // As the game draws it: the block is cut open about the hole, which shows
  // as it is, and the block stays solid elsewhere: no veil over the screen.
  fader->SetEnabled(true);
  Frames(1);
  const engine::Bitmap open = Draw("arena_opening_cut_open");
  EXPECT_LT(CountIn(open, inside, magenta), insidePixels / 20);
  EXPECT_GT(Count(open, static_cast<int>(middle.x) - 10, static_cast<int>(middle.y) - 5, 20, 10,
                  [](const Rgb& c) { return c.luma() < 40; }),
            150)
      << "the pit";
  const float window = Pixel(hole + Vec3(fader->WindowRadius, 0, 0)).x - middle.x;
  int blockPixels = 0, stillSolid = 0;
  for (int y = 0; y < kHeight; y += 2) {
    for (int x = 0; x < kWidth; x += 2) {
      if (glm::distance(Vec2(x, y), middle) < window * 1.1f || !magenta(At(hidden, x, y))) continue;
      ++blockPixels;
      stillSolid += At(open, x, y).r == At(hidden, x, y).r && At(open, x, y).b == At(hidden, x, y).b;
    }
  }
  EXPECT_GT(blockPixels, 5000) << "the block reaches past the window";
  EXPECT_GT(stillSolid, blockPixels * 97 / 100);
}

TEST_F(ArenaHudPicture, ThePauseIsDrawnOverTheHeldMatch) {
  FromMenu("Btn_Classic");
  UntilRunning();
  world->input().Queue(engine::KeyEvent{engine::Key::Escape, true});
  Frames(1);
  world->input().Queue(engine::KeyEvent{engine::Key::Escape, false});
  Frames(1);
  auto* pause = Shown<sinkhole::UiArenaPausePanel>(vorn::PanelRoot::PopPanel());
  ASSERT_NE(pause, nullptr);
  const engine::Bitmap img = Draw("arena_pause");
  for (const char* button : {"Btn_Resume", "Btn_Leave", "Btn_Quit"}) {
    engine::SceneObject* b = vorn::SceneExtend::FindChildByName(&pause->object(), button);
    ASSERT_TRUE(b) << button;
    const auto* face = b->GetComponent<engine::Image>();
    const int painted = CountIn(img, BoxOf(b), [&](const Rgb& p) { return Near(p, face->color, 80); });
    EXPECT_GT(painted, BoxOf(b).width() * BoxOf(b).height() / 3) << button;
    engine::SceneObject* words = vorn::SceneExtend::FindChildByName(b, "Text");
    EXPECT_GT(CountIn(img, BoxOf(words), White), 150) << button << " says " << TextOf(b, "Text");
  }
}

TEST_F(ArenaHudPicture, AFallFromARoyaleTellsWhoAndThePlaceAndThePlayerMayWatchTheRest) {
  FromMenu("Btn_Royale");
  UntilRunning();
  Freeze();
  // Three rivals fall first, then the player, all to the same hunter.
  const std::vector<BaseHole*> rivals = Rivals();
  BaseHole& hunter = *rivals[0];
  Grow(hunter, 4);
  for (int i = 1; i <= 3; ++i) hunter.KillRole(*rivals[static_cast<size_t>(i)]);
  hunter.KillRole(player());
  Seconds(1);
  ASSERT_EQ(director().phase(), ArenaDirector::Phase::Running) << "the others play on";
  const engine::Bitmap out = Draw("arena_out_of_royale");
  // Sixteen holes are still in and rank above the player; three fell before it.
  EXPECT_EQ(hud().Lab_OutBy->displayText(), "Swallowed by " + hunter.RoleName);
  EXPECT_EQ(hud().Lab_OutPlace->displayText(), "17th");
  EXPECT_EQ(hud().Lab_Outlasted->displayText(), "You outlasted 3 holes");
  for (engine::Text* label : {hud().Lab_OutBy.get(), hud().Lab_OutPlace.get(), hud().Lab_Outlasted.get()}) {
    EXPECT_GT(CountIn(out, BoxOf(&label->object()), [&](const Rgb& p) { return Near(p, label->color); }), 150)
        << label->displayText();
  }
  // Greyed behind the card.
  EXPECT_LT(MeanChroma(out, 0, 1000, kWidth, 280), 8);

  // Watching: in colour again, the camera on the hunter, who is named; no
  // arrows from where the player fell, no stick.
  ASSERT_TRUE(Tap("Btn_Watch", ArenaHud()));
  Seconds(0.6);
  const engine::Bitmap watching = Draw("arena_watching");
  auto* rig = world->FindFirst<sinkhole::FollowCamera>();
  EXPECT_EQ(rig->object().parent(), &hunter.object());
  EXPECT_GT(MeanChroma(watching, 0, 1000, kWidth, 280), 20);
  EXPECT_FALSE(hud().TrOut->activeSelf());
  ASSERT_TRUE(hud().TrWatch->activeSelf());
  EXPECT_EQ(hud().Lab_Watch->displayText(), "Watching " + hunter.RoleName + " · 17th");
  EXPECT_GT(CountIn(watching, BoxOf(&hud().Lab_Watch->object()), White), 300);
  EXPECT_TRUE(MarkObjects("ArenaIndicator").empty());
  EXPECT_FALSE(hud().Stick->visible());
  const Vec2 middle = Pixel(hunter.transform().position());
  EXPECT_NEAR(middle.x, kWidth / 2, 4);
  // The hunter falls in turn: the camera takes the hole that swallowed it.
  BaseHole& next = *rivals[4];
  Grow(next, 6);
  next.KillRole(hunter);
  Frames(2);
  EXPECT_EQ(rig->object().parent(), &next.object());
  EXPECT_EQ(hud().Lab_Watch->displayText(), "Watching " + next.RoleName + " · 17th");

  // The result: the place the fall gave, the holes in the royale's order.
  const int coins = sinkhole::CommonData::UserData.Coin;
  ASSERT_TRUE(Tap("Btn_Results", ArenaHud()));
  Seconds(0.5);
  auto* result = ArenaResult();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(director().PlayerPlace(), 17);
  EXPECT_EQ(result->Lab_Place->displayText(), "17th");
  EXPECT_EQ(sinkhole::CommonData::UserData.Coin,
            coins + sinkhole::ArenaCoins(sinkhole::ArenaKind::Royale, 17, 0));
  const auto& ranking = director().FinalRanking();
  ASSERT_EQ(ranking.size(), 20u);
  const std::vector<std::string> fallen{ranking[15].name, ranking[16].name, ranking[17].name,
                                        ranking[18].name, ranking[19].name};
  EXPECT_EQ(fallen, (std::vector<std::string>{hunter.RoleName, player().RoleName, rivals[3]->RoleName,
                                              rivals[2]->RoleName, rivals[1]->RoleName}))
      << "the last to fall first";
}

}  // namespace
