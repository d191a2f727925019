#pragma once

#include <functional>

#include "framework/ui/ui_panel.h"

namespace engine {
class Text;
}

namespace sinkhole {

// The revive offer after a failed signboard: a countdown during which a
// rewarded video revives the hole; when it runs out, or the player gives up,
// the level is lost.
class UiGKResurrectPanel final : public vorn::UiPanel {
 public:
  // Seconds before the give-up button shows.
  static constexpr float kCloseDelay = 2;

  std::function<void()> _callBack;
  engine::Ref<engine::SceneObject> CloseBtn;
  engine::Ref<engine::Text> Lab_Time;
  int downTime = 10;
  bool isStop = false;

  void OnCreate() override;
  void OnDestroy() override;
  void BtnClick(engine::SceneObject* btn) override;

  // Shows the prompt and keeps the revive action.
  void Set(std::function<void()> callback);
  void AdDone();
  void GameOver();

 private:
  void OnCountDown(float remaining);
  // Closed already: the level is decided.
  bool closed_ = false;
};

}  // namespace sinkhole
