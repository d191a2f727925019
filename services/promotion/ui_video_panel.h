#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "framework/ui/ui_panel.h"

namespace sinkhole {

// The menu's video teaser: each cached promotion video in turn, 10 seconds
// each, with the game's name and a link to it.
class UiVideoPanel final : public vorn::UiPanel {
 public:
  static constexpr float kShowSeconds = 10;

  engine::Ref<engine::VideoPlayer> Player;
  engine::Ref<engine::Text> Lab_Name;
  std::string AppPkg;
  int cnt = 0;

  void OnCreate() override;
  void Show() override;
  void Play();
  void BtnClick(engine::SceneObject* btn) override;

 private:
  // The one pending move to the next video: showing the panel again while
  // one waits must not start a second cycle.
  engine::CallHandle next_;
};

}  // namespace sinkhole
