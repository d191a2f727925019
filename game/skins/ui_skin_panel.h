#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/ui/ui_panel.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace sinkhole {

// One cell of a shop page's grid.
class UiSkinItem {
 public:
  engine::Ref<engine::SceneObject> Cell, BgImg, ActiveImg, UseingObj, Lock;
  engine::Ref<engine::Image> SkinImg;

  explicit UiSkinItem(engine::SceneObject& cell);
  // true: the plain look; false: framed and marked "in use".
  void ItemActive(bool state);
  // The skin's shop picture, when it has one.
  void SetInfo(int key);
  // Takes the dimming and the lock badge off the picture.
  void UnLock();
  bool locked() const;
};

// A page of the shop: one grid cell per skin of its group, in list order.
class UiSkinPage : public vorn::UiPanel {
 public:
  engine::Ref<engine::SceneObject> TrGrid;
  std::map<std::string, UiSkinItem> dict;

  void OnCreate() override;
  void Show() override;
  void NormalAllItem();
  void ItemOnClick(engine::SceneObject* cell);
  // The skins of the group the player does not own, in list order.
  std::vector<int> GetLockSkinList() const;

  virtual const std::vector<int>& Group() const = 0;
  UiSkinItem* Item(int id);

 protected:
  // Classic skins are everybody's; the others only once owned.
  virtual bool NeedsOwnership() const { return true; }
  virtual bool UsesShopPictures() const { return true; }
  // Wears the skin: the player's current skin and the preview hole.
  void Wear(int id);
  // Takes the dimming off every owned skin and hides `actionBtn` when nothing
  // is left to unlock; otherwise its "ActiveImg" shows whether `possible`.
  void UpdateUnLockSkinWith(engine::SceneObject* actionBtn, bool possible);
  // Grants a random locked skin of the group as the current one and
  // celebrates it; 0 when none is left.
  int GrantRandomLocked();
};

class UiClassicPanel final : public UiSkinPage {
 public:
  static constexpr const char* kPath = "UI/UISkin/UiClassicPanel";
  const std::vector<int>& Group() const override;

 protected:
  bool NeedsOwnership() const override { return false; }
  bool UsesShopPictures() const override { return false; }
};

class UiCoinPanel final : public UiSkinPage {
 public:
  static constexpr const char* kPath = "UI/UISkin/UiCoinPanel";
  static constexpr int kPriceStep = 250;

  engine::Ref<engine::SceneObject> BtnBuy;
  engine::Ref<engine::Text> Cost_Lab;
  int Cost = kPriceStep;

  const std::vector<int>& Group() const override;
  void OnCreate() override;
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;
  void UpdateUnLockSkin();
  void CoinBuy();

 private:
  void UpdateCost();
};

class UiTeshuPanel final : public UiSkinPage {
 public:
  static constexpr const char* kPath = "UI/UISkin/UiTeshuPanel";

  engine::Ref<engine::SceneObject> BtnAd;

  const std::vector<int>& Group() const override;
  void OnCreate() override;
  void Show() override;
  void BtnClick(engine::SceneObject* btn) override;
  void UpdateUnLockSkin();
  void AdBuy();
  void AdDone();
};

// The shop frame: three tabs over the three pages, sliding in from below
// while the stage lifts the preview hole.
class UiSkinPanel final : public vorn::UiPanel {
 public:
  static constexpr const char* kPath = "UI/UISkin/UiSkinPanel";

  engine::Ref<engine::SceneObject> TrBottom, TrLeftUp, Btn_Classic, Btn_Coin, Btn_Teshu;
  engine::Ref<UiClassicPanel> ClassicPanel;
  engine::Ref<UiCoinPanel> CoinPanel;
  engine::Ref<UiTeshuPanel> TeshuPanel;
  engine::Ref<engine::Text> Lab_Coin;  // the balance the prices are paid from
  int cnt = 0;  // times the shop was shown

  void OnCreate() override;
  void Update() override;
  void Show() override;
  void Hide() override;
  void BtnClick(engine::SceneObject* btn) override;
  void SetPanel(vorn::UiPanel* page);
  void HideAllBtnsAndPanels();
  static void ActiveBtn(engine::SceneObject* tab, bool state);

 private:
  void OpenTab(engine::SceneObject* tab, vorn::UiPanel* page);
  void ShowCoins();
  int shownCoins_ = -1;
};

}  // namespace sinkhole
