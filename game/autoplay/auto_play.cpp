/*
 * Drives the game's screens in small steps, a frame at a time. Update looks for the panel that is
 * showing, in a fixed order of priority, and either taps a button on it or hands the play screen
 * to Steer. Steady and wait_ space the taps so that a screen has settled first, while fingerDown_
 * and gripped_ carry a drag from one frame to the next. A newly seen result adds to played and
 * renews the timer that gives up a stuck run; once played reaches levels, the menu branch finishes
 * the run.
 */
#include "game/autoplay/auto_play.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/scripted_pointer.h"
#include "framework/ui/ui_panel.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_map_tool.h"
#include "game/level/gk_player.h"
#include "game/level/level_bot.h"
#include "game/match/scene_mgr.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game/screens/ui_gk_resurrect_panel.h"
#include "game/screens/ui_menu_panel.h"
#include "game/screens/ui_result_panel.h"
#include "game/skins/ui_new_skin_panel.h"
#include "game/skins/ui_skin_panel.h"
#include "game/state/common_data.h"

namespace sinkhole {

namespace {
using engine::SceneObject;
using engine::ScriptedPointer;

constexpr int kSettle = 30;              // frames a screen is left to settle before a tap
constexpr int kMenuSettle = 60;          // the free-skin offer comes 0.5 s after the menu
constexpr int64_t kStuck = 60 * 60 * 3;  // frames without a finished level
constexpr float kDragThreshold = 12;     // pixels, a little over the event system's

// Null when the layer is missing, has no such panel or holds it inactive, so callers need to test
// only one pointer.
template <class T>
T* Shown(vorn::UiPanel* layer) {
  if (!layer) return nullptr;
  T* p = layer->GetChildPanel<T>();
  return p && p->object().activeInHierarchy() ? p : nullptr;
}

bool Active(SceneObject* root, const char* name) {
  return ScriptedPointer::FindWidget(name, root) != nullptr;
}
}  // namespace

AutoPlay* AutoPlay::Start(int levels, std::function<void(const std::string&)> print) {
  auto* run = SceneObject::Create("[AutoPlay]")->AddComponent<AutoPlay>();
  run->levels = levels;
  run->print = std::move(print);
  return run;
}

void AutoPlay::OnCreate() {
  object().MarkPersistent();
  bot_ = object().AddComponent<LevelBot>();
  // The bot only advises; the drags steer.
  bot_->SetEnabled(false);
}

void AutoPlay::Say(const std::string& line) const {
  if (print) print(line);
}

void AutoPlay::Finish(bool ok, const std::string& why) {
  done = true;
  stuck = !ok;
  if (!why.empty()) Say(why);
}

// A different key restarts the count. With frames at 1 the first sight of a screen gives false and
// the next frame true.
bool AutoPlay::Steady(const void* key, int frames) {
  const int64_t now = object().world().time().frameCount;
  if (key != steadyKey_) {
    steadyKey_ = key;
    steadySince_ = now;
  }
  return now - steadySince_ >= frames;
}

// Lifts a held drag before tapping. A failed tap leaves wait_ and steadyKey_ alone, so Update can
// try again on a later frame; a successful one makes the next screen settle from zero, even if it
// is the same panel.
bool AutoPlay::Tap(const char* button, SceneObject* root) {
  Lift();
  if (!ScriptedPointer::Get().Tap(button, root)) return false;
  wait_ = kSettle;
  steadyKey_ = nullptr;
  return true;
}

void AutoPlay::Lift() {
  if (!fingerDown_) return;
  ScriptedPointer::Get().Release(finger_);
  fingerDown_ = false;
  gripped_ = false;
}

void AutoPlay::Update() {
  if (done) return;
  engine::World& w = object().world();
  if (w.sceneName() != "map" || !SceneMgr::Exists()) return;
  const int64_t now = w.time().frameCount;
  // The stuck timer starts on the first frame that gets this far in the map scene, so the loading
  // before it does not count.
  if (lastProgress_ == 0) lastProgress_ = now;
  if (now - lastProgress_ > kStuck) {
    Finish(false, "autoplay: nothing happened for " + std::to_string(kStuck / 60) + " s, giving up");
    return;
  }
  ScriptedPointer& pointer = ScriptedPointer::Get();
  // Nothing new is decided while the pointer is still working through a gesture, and wait_ counts
  // down only once it is idle.
  if (!pointer.idle()) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  vorn::UiPanel* pop = vorn::PanelRoot::PopPanel();

  // Comes before the win layer's screens: the offer appears while the menu is up, and the menu
  // branch would otherwise go on to tap start.
  if (auto* offer = Shown<UiNewSkinPanel>(pop)) {
    if (Steady(offer, kSettle)) Tap("Btn_Close", &offer->object());
    return;
  }
  if (auto* hud = Shown<UiGKPlayPanel>(win)) {
    // The prompt is a child of the play panel, which still counts as shown beneath it, so it has
    // to be looked for before steering.
    if (auto* prompt = Shown<UiGKResurrectPanel>(hud)) {
      Lift();
      if (Active(&prompt->object(), "Btn_Close") && Steady(prompt, 1)) Tap("Btn_Close", &prompt->object());
      return;
    }
    // Remembered from the start of play, so that the result line names the level that was played,
    // whatever the record holds by then.
    if (levelPlaying_ == 0) levelPlaying_ = CommonData::UserData.Level;
    if (Steady(hud, kSettle)) Steer(*hud);
    return;
  }
  Lift();
  if (auto* result = Shown<UiResultPanel>(win)) {
    // The result stays up over several frames; remembering the panel counts it once.
    if (lastResult_.get() != result) {
      lastResult_ = result;
      lastProgress_ = now;
      ++played;
      const bool levelWon = CommonData::IsWin;
      if (levelWon) ++won;
      const GKPlayer* hole = PlayerPool::GkPlayer();
      Say("level " + std::to_string(levelPlaying_) + ": " + (levelWon ? "won" : "lost") + ", " +
          std::to_string(hole ? hole->SumScore : 0) + "/" + std::to_string(GKMapTool::MaxScore) + " blocks");
      levelPlaying_ = 0;
    }
    if (Active(&result->object(), "Btn_Close") && Steady(result, 1)) {
      // played already includes this result: with levels at 3, a loss on the second retries, while
      // a loss on the third closes.
      const bool again = !CommonData::IsWin && played < levels;
      Tap(again ? "Btn_Continue" : "Btn_Close", &result->object());
    }
    return;
  }
  auto* menu = Shown<UiMenuPanel>(win);
  if (!menu || !menu->shownState() || Shown<UiSkinPanel>(win)) return;
  if (!Steady(menu, kMenuSettle)) return;
  if (played >= levels) {
    Say("autoplay: " + std::to_string(played) + " levels, " + std::to_string(won) + " won, " +
        std::to_string(CommonData::UserData.Coin) + " coins");
    Finish(true, "");
    return;
  }
  if (!SceneMgr::Instance()->LevelPlayable()) {
    Finish(false, "autoplay: level " + std::to_string(CommonData::UserData.Level) + " cannot be played");
    return;
  }
  Tap("Btn_Start", &menu->object());
}

// Makes at most one pointer action a call: press, cross the drag threshold, then slide sideways by
// the steering still missing. The bot's answer is rounded to hundredths and gaps under 0.015 are
// ignored, so the finger rests instead of trembling.
void AutoPlay::Steer(UiGKPlayPanel& hud) {
  const engine::Screen& screen = object().world().screen();
  const engine::Vec2 grip(screen.width * 0.5f, screen.height * 0.4f);
  ScriptedPointer& pointer = ScriptedPointer::Get();
  if (!fingerDown_) {
    finger_ = grip;
    pointer.Press(finger_);
    fingerDown_ = true;
    gripped_ = false;
    return;
  }
  if (!gripped_) {
    // Straight up past the drag threshold: the drag begins without turning
    // the hole (and the first drag starts the run).
    finger_.y += kDragThreshold;
    pointer.Move(finger_);
    gripped_ = true;
    return;
  }
  const GKPlayer* hole = PlayerPool::GkPlayer();
  if (!hole || !CommonData::GameStart || CommonData::IsPause) return;
  // The bot reads the track of the level being played.
  bot_->Map = SceneMgr::Instance()->MapTool;
  const float want = std::round(bot_->Steer(hole->transform().position(), hole->HoleRadius) * 100) / 100;
  const float have = hud.Dir;
  if (std::fabs(want - have) < 0.015f) return;
  float dx;
  if (have == 0 || (want * have > 0 && std::fabs(want) > std::fabs(have))) {
    // Going from 0.2 to 0.5 moves the finger by 0.3 of a full drag.
    dx = (want - have) * UiGKPlayPanel::kFullDrag;
  } else if (want * have < 0) {
    // From 0.4 to -0.3 the finger goes back by 0.3 of a full drag, not 0.7.
    dx = want * UiGKPlayPanel::kFullDrag;  // the reversal starts from zero
  } else {
    // Less steering the same way: a pixel back reverses to nearly zero, the
    // next move builds up the new amount.
    dx = have > 0 ? -1.0f : 1.0f;
  }
  // Moves are whole pixels; a gap worth less than half a pixel sends none.
  dx = std::round(dx);
  if (dx == 0) return;
  // Keeps the finger 40 pixels from either side. After the lift, the next call presses again at
  // the middle of the screen.
  if (finger_.x + dx < 40 || finger_.x + dx > screen.width - 40.0f) {
    Lift();  // out of room: lift the finger and take a new grip
    return;
  }
  finger_.x += dx;
  pointer.Move(finger_);
}

std::string AutoPlay::ReportJson() const {
  nlohmann::ordered_json j;
  j["played"] = played;
  j["won"] = won;
  j["coins"] = CommonData::UserData.Coin;
  // Parsed back from text so that the save nests as an object instead of a quoted string.
  j["save"] = nlohmann::ordered_json::parse(CommonData::UserData.ToJson(), nullptr, false);
  return j.dump();
}

}  // namespace sinkhole
