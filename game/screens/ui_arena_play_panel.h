#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "framework/core/event.h"
#include "framework/ui/ui_panel.h"
#include "game/screens/indicator_layout.h"
#include "game/screens/rival_marks.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vorn {
class Joystick;
struct JoystickData;
}  // namespace vorn

namespace sinkhole {

class BaseHole;

// The screen of an arena match: the stick (or the arrow keys and W, A, S, D)
// steers the player's hole; the top shows the time left, the live ranking
// of the first five with the player's place, and the player's level with its
// experience ring; a feed tells who swallowed whom; every rival carries its
// name and level, over its opening when in sight and on an arrow at the
// screen's edge when not; banners mark growth and swallows; a countdown
// starts the match and another brings a swallowed player back. Out of a
// royale, the player learns who swallowed them and their place, and may
// watch the rest of the match or go to the result. The pause button (or the
// back key) pauses the match. When the match ends it opens the arena result.
class UiArenaPlayPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIArena/UiArenaPlayPanel";
  static constexpr int kRankRows = 5;  // and a sixth for the player below them
  static constexpr int kFeedLines = 4;
  static constexpr float kFeedSeconds = 4;
  static constexpr float kFeedLineHeight = 32;  // canvas units a line of the feed takes
  // Seconds the finished match stays in view before its result.
  static constexpr float kResultDelay = 1.5f;
  // Seconds between the player's fall from a royale and the card that tells it.
  static constexpr float kOutCardDelay = 0.6f;

  engine::Ref<engine::Text> Lab_Time, Lab_Count, Lab_Level, Lab_LevelUp, Lab_Dead, Lab_Revive, Lab_Gain,
      Lab_Kill, Lab_OutBy, Lab_OutPlace, Lab_Outlasted, Lab_Watch;
  engine::Ref<engine::Image> Img_Exp;
  engine::Ref<engine::SceneObject> TrTop, TrCountdown, TrHint, TrLevelUp, TrDead, TrKill, TrRank, TrFeed,
      TrIndicators, TrOut, TrWatch;
  engine::Ref<vorn::Joystick> Stick;

  // Opens the screen on the window layer and shows it.
  static UiArenaPlayPanel* Open();

  void OnCreate() override;
  void OnDestroy() override;
  void Show() override;
  void Update() override;
  void LateUpdate() override;
  void BtnClick(engine::SceneObject* btn) override;

  void OnJoystickMove(const vorn::JoystickData& data);
  void HoleUpHandler(const vorn::EventArgs& args);
  void AddScoreHandler(const vorn::EventArgs& args);
  void KillPlayerHandler(const vorn::EventArgs& args);
  void IsDeadHandler(const vorn::EventArgs& args);
  void GameOverHandler();

  // Back to the menu with the match unfinished: no coins.
  void LeaveMatch();
  // The player is out of a royale and watches the holes still in.
  bool Watching() const { return watching_; }
  const BaseHole* Watched() const;
  const RivalMarks* Marks() const { return marks_.get(); }

 private:
  struct FeedLine {
    std::string text;
    float shownAt = 0;
  };
  struct RankRow {
    engine::Ref<engine::SceneObject> row, crown, mine;
    engine::Ref<engine::Text> label, level;
  };
  void BindWidgets();
  void ShowCountdown();
  void ShowTimeAndLevel();
  void ShowRevive();
  void SteerWithKeys();
  void RefreshRanking();
  void RefreshFeed();
  void RefreshMarks();
  // What a card of the screen covers, from the screen's middle, or nothing
  // while it is hidden.
  std::optional<IndicatorLayout::Box> Covered(engine::SceneObject* card) const;
  void Banner(engine::SceneObject* banner, float seconds);
  float Now() const;

  void NoticeFall();
  void Watch();
  void FollowWatched();
  void ShowResultNow();
  void ShowStick(bool shown);

  std::vector<RankRow> rankRows_;
  std::vector<engine::Ref<engine::SceneObject>> cards_;  // what the rivals' marks keep off
  std::unique_ptr<RivalMarks> marks_;
  std::vector<FeedLine> feed_;
  size_t swallowsSeen_ = 0;
  int gain_ = 0;
  float gainShownAt_ = -10;
  float reviveUntil_ = 0;
  float goUntil_ = 0;
  bool leaving_ = false;
  bool out_ = false;
  bool watching_ = false;
  engine::Ref<BaseHole> watched_;
  int watchedLevel_ = 0;
  int outPlace_ = 0;
};

}  // namespace sinkhole
