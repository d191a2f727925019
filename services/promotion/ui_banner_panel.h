#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "framework/ui/ui_panel.h"

namespace sinkhole {

// A strip of the promoted games' icons at the bottom of the screen. With
// more games than fit it scrolls to the last and back, pausing at each end.
class UiBannerPanel final : public vorn::UiPanel {
 public:
  static constexpr int MaxItem = 7;     // icons visible at once
  static constexpr float OFFSET = 100;  // width and pitch of one item
  static constexpr float kPause = 2;    // seconds at each end of the scroll
  static constexpr float kSecondsPerItem = 3;

  engine::Ref<engine::SceneObject> TrItems;
  engine::Ref<engine::SceneObject> TrBottom;
  engine::Ref<engine::SceneObject> TrBgImg;
  engine::Ref<engine::SceneObject> TrMask;
  float offsetX = 0;
  int ItemCount = 0;
  engine::Vec3 OrginPoint{0, 0, 0};

  void OnCreate() override;
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;
  // The item's name is the package id of its game.
  void ItemClick(engine::SceneObject* obj);

 private:
  void FillItems();
  engine::Routine ScrollLoop();
};

}  // namespace sinkhole
