#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/math.h"
#include "framework/core/event.h"
#include "framework/ui/ui_panel.h"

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
// experience ring; a feed tells who swallowed whom; an arrow at the screen's
// edge points at every rival out of sight; banners mark growth and swallows;
// a countdown starts the match and another brings a swallowed player back.
// When the match ends it opens the arena result.
class UiArenaPlayPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIArena/UiArenaPlayPanel";
  static constexpr const char* kIndicatorPath = "UI/UIArena/ArenaIndicator";
  static constexpr int kRankRows = 5;  // and a sixth for the player below them
  static constexpr int kFeedLines = 4;
  // Arrows with a name and level: the nearest rivals out of sight.
  static constexpr int kLabelled = 6;
  // How many places either way an arrow looks along its edge for room.
  static constexpr int kEdgeSteps = 16;
  static constexpr float kFeedSeconds = 4;
  static constexpr float kFeedLineHeight = 32;  // canvas units a line of the feed takes
  // Seconds the finished match stays in view before its result.
  static constexpr float kResultDelay = 1.5f;

  engine::Ref<engine::Text> Lab_Time, Lab_Count, Lab_Level, Lab_LevelUp, Lab_Dead, Lab_Revive, Lab_Gain,
      Lab_Kill;
  engine::Ref<engine::Image> Img_Exp;
  engine::Ref<engine::SceneObject> TrTop, TrCountdown, TrHint, TrLevelUp, TrDead, TrKill, TrRank, TrFeed,
      TrIndicators;
  engine::Ref<vorn::Joystick> Stick;

  // Opens the screen on the window layer and shows it.
  static UiArenaPlayPanel* Open();

  void OnCreate() override;
  void OnDestroy() override;
  void Show() override;
  void Update() override;
  void LateUpdate() override;

  void OnJoystickMove(const vorn::JoystickData& data);
  // The first touch of the stick takes the hint away.
  void HideHint();
  void HoleUpHandler(const vorn::EventArgs& args);
  void AddScoreHandler(const vorn::EventArgs& args);
  void KillPlayerHandler(const vorn::EventArgs& args);
  void IsDeadHandler(const vorn::EventArgs& args);
  void GameOverHandler();

 private:
  struct FeedLine {
    std::string text;
    float shownAt = 0;
  };
  void BindWidgets();
  void ShowCountdown();
  void ShowTimeAndLevel();
  void SteerWithKeys();
  void RefreshRanking();
  void RefreshFeed();
  void RefreshIndicators();
  struct Placed {
    engine::Vec2 at, half;  // middle and half size of what it covers on the panel
  };
  // `placed` starts with the `cards` of the screen, then the arrows placed
  // before this one.
  Placed PlaceIndicator(engine::SceneObject& indicator, const BaseHole& hole, bool labelled,
                        const std::vector<Placed>& placed, size_t cards) const;
  // What a card of the screen covers, in the indicators' space, or nothing
  // while it is hidden.
  std::optional<Placed> Covered(engine::SceneObject* card) const;
  void Banner(engine::SceneObject* banner, float seconds);
  float Now() const;

  std::vector<engine::Ref<engine::SceneObject>> rankRows_;
  std::vector<engine::Ref<engine::SceneObject>> indicators_;
  std::optional<float> rankingBottom_;  // of the ranking's card, about the middle of the screen
  std::shared_ptr<const engine::Template> indicatorTemplate_;
  std::vector<FeedLine> feed_;
  size_t swallowsSeen_ = 0;
  float rankingDue_ = 0;
  int gain_ = 0;
  float gainShownAt_ = -10;
  float reviveUntil_ = 0;
  float goUntil_ = 0;
  bool keySteering_ = false;
  bool leaving_ = false;
};

}  // namespace sinkhole
