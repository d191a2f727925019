#pragma once

#include "framework/ui/ui_panel.h"

namespace engine {
class Text;
}

namespace sinkhole {

// The end of an arena match: the final ranking (place, name, level, score,
// swallowed holes), the player's place and the coins it won, which go into
// the save record; "again" plays the same kind once more, "menu" goes back.
class UiArenaResultPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIArena/UiArenaResultPanel";
  static constexpr int kRows = 8;  // the last one is the player's when it is further down

  engine::Ref<engine::Text> Lab_Title, Lab_Place, Lab_Reward, Lab_Coin;

  static UiArenaResultPanel* Open();

  void OnCreate() override;
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;

 private:
  void FillRows();
  bool leaving_ = false;
};

// The choice of an arena match from the menu: classic, royale or solo.
class UiArenaModePanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIArena/UiArenaModePanel";
  void BtnClick(engine::SceneObject* btn) override;
};

// Starts a match of that kind from the menu and shows its screen.
void PlayArena(int kindIndex);

}  // namespace sinkhole
