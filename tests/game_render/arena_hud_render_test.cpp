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
#include "engine/scene/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "game/holes/follow_camera.h"
#include "game/screens/ui_arena_pause_panel.h"
#include "game/world/scene_tools.h"
#include "game_render/drawn_game.h"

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
    for (engine::SceneObject* o : hud().TrIndicators->children()) {
      if (o->activeSelf() && o->name() == kind) out.push_back(o);
    }
    return out;
  }
  static std::string TextOf(engine::SceneObject* o, const char* child) {
    engine::SceneObject* c = o ? vorn::SceneExtend::FindChildByName(o, child) : nullptr;
    auto* t = c ? c->GetComponent<engine::Text>() : nullptr;
    return t ? t->displayText() : "<none>";
  }
};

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

}  // namespace
