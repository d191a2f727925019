#pragma once

#include <functional>
#include <memory>

#include "engine/assets/asset.h"
#include "engine/core/math.h"
#include "framework/ui/ui_panel.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace sinkhole {

// The screen of a level being played: drags steer the hole (the first one
// starts the run), the top bar shows the level and the progress, every
// swallowed block floats up as "+n", a banner marks each growth; restart and
// skip buttons. Opens the revive prompt and, when the level ends, the result.
class UiGKPlayPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UiPlay/UiGKPlayPanel";
  static constexpr const char* kFlowTextPath = "UI/UIPlay/FlapText";
  static constexpr const char* kResurrectPath = "UI/UiPlay/UiGKResurrectPanel";
  // Screen pixels of drag for full steering.
  static constexpr float kFullDrag = 100;
  // Pixels per frame an arrow key held down counts as.
  static constexpr float kKeyDrag = 8;
  // The growth banner's size as it appears, before it springs to its own.
  static constexpr float kBannerBurst = 0.4f;

  engine::Ref<engine::SceneObject> DragImg, OperateTips, TrTop, TrBottom, TrTips;
  // The count of the signboard ahead, written on the progress bar while the
  // board counts: the board's own count passes under the bar on its way in.
  engine::Ref<engine::SceneObject> TrBoardCount;
  engine::Ref<engine::Image> Img_Progress, CurImg, NextImg;
  engine::Ref<engine::Text> CurLab, NextLab;
  float Dir = 0;
  float Sum = 0;
  std::shared_ptr<const engine::Template> FlowTextTemplate;

  void OnCreate() override;
  void OnDestroy() override;
  void Update() override;
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;

  // The level laid out again from its start; false when it cannot be played.
  bool ResetHandler();
  void AdDone();
  void DragHandler(const engine::Vec2& delta);
  void AddScoreHandler(int score);
  void FuhuoHandler(const std::function<void()>& handler);
  void GameOverHandler();
  void ChangeBigHandler();

 private:
  // The run given up for the menu (a level that cannot be played).
  void BackToMenu();
  void ShowLevel();
  void SteerWithKeys();
  void ShowBoardCount();
  static void StopSteering();
  engine::Vec3 tipsStart_{0, 0, 0};
  bool keySteering_ = false;
  bool leaving_ = false;
  int shownScore_ = -1, shownNeeded_ = -1;
};

}  // namespace sinkhole
