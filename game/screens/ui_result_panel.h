#pragma once

#include "framework/ui/ui_panel.h"

namespace engine {
class Text;
}

namespace sinkhole {

// The end of a level: its number, the blocks swallowed against the track's
// total and the coins; a won level moves the player on and pays 50 coins (250
// with a rewarded video), a lost one offers a retry. Leaving goes back to the
// menu, sometimes by way of a free-skin offer.
class UiResultPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UIResult/UiResultPanel";
  static constexpr int kWinCoins = 50;
  static constexpr int kAdMultiplier = 5;

  engine::Ref<engine::Text> Lab_Level, Lab_Zuihao, Lab_Score, Lab_Reward, Lab_Coin;
  engine::Ref<engine::SceneObject> CoinAnimObj, AdBtnObj, ContinueBtnObj, CloseBtnObj;
  int Coin = kWinCoins;
  int adCnt = 1;

  void OnCreate() override;
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;

  void CoinAnim();
  void BackToMenu();
  void AdDone();
  void NewSkinPanel();
  static void InsertAd();
  // The free-skin offer comes with these levels.
  static bool OffersNewSkin(int level);

 private:
  bool shown_ = false;  // the level's outcome has been applied
  bool paid_ = false;   // the reward has gone into the record
  bool leaving_ = false;
};

}  // namespace sinkhole
