/*
 * Runs the skin shop: a frame with three tabs, and a page for each skin group with a grid of
 * cells. UiSkinPage does the shared work: it ties cells to skin ids, marks the skin in use and
 * grants random locked skins; the coin and special pages add their own way to pay. Ownership,
 * current skin and balance live in CommonData::UserData, and the pages read them afresh instead of
 * keeping copies. A grant runs from the page's button through GrantRandomLocked to Wear, after
 * which the page refreshes its button.
 */
#include "game/skins/ui_skin_panel.h"

#include <algorithm>

#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "framework/core/log.h"
#include "framework/ui/scene_extend_ui.h"
#include "game/match/scene_mgr.h"
#include "game/skins/ui_skin_unlock_panel.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/language/mul_language.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;

namespace {
bool Owned(int id) {
  const auto& list = CommonData::UserData.SkinList;
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Gives null when there is no such child, so callers have to check the result.
SceneObject* Optional(SceneObject& root, const char* name) {
  engine::Transform* t = vorn::SceneExtend::GetChildByName(&root.transform(), name);
  return t ? &t->object() : nullptr;
}
}  // namespace

// --- UiSkinItem ---

UiSkinItem::UiSkinItem(SceneObject& cell) : Cell(&cell) {
  BgImg = FindChild(cell, "BgImg");
  ActiveImg = FindChild(cell, "ActiveImg");
  UseingObj = FindChild(cell, "UseingObj");
  SkinImg = ChildImage(cell, "SkinImg");
  Lock = Optional(cell, "Lock");
}

void UiSkinItem::ItemActive(bool state) {
  SetActive(BgImg.get(), state);
  SetActive(ActiveImg.get(), !state);
  SetActive(UseingObj.get(), !state);
  if (SceneObject* badge = UseingObj.get()) {
    if (auto* label = badge->GetComponentInChildren<engine::Text>(true)) {
      label->text = MulLanguage::GetStr({"使用中", "Using", "Using"});
    }
  }
}

void UiSkinItem::SetInfo(int key) {
  const std::string picture = SkinPicture(key);
  if (engine::Image* img = SkinImg.get(); img && !picture.empty()) img->sprite = picture;
}

void UiSkinItem::UnLock() {
  // The picture's material is what marks a cell as locked: locked() reads it, so clearing it here
  // changes the state as well as the look.
  if (engine::Image* img = SkinImg.get()) img->material.clear();
  SetActive(Lock.get(), false);
}

bool UiSkinItem::locked() const {
  const engine::Image* img = SkinImg.get();
  return img && !img->material.empty();
}

// --- pages ---

void UiSkinPage::OnCreate() {
  UiPanel::OnCreate();
  TrGrid = FindChild(object(), "TrGrid");
  SceneObject* grid = TrGrid.get();
  if (!grid) return;
  const auto cells = grid->children();
  const std::vector<int>& group = Group();
  if (cells.size() < group.size()) {
    vorn::Log::Error(object().name(), ": ", cells.size(), " cells for ", group.size(), " skins");
  }
  const engine::Ref<UiSkinPage> self(this);
  // Stops at the shorter of the two lists. Cells left over stay unnamed and without a click
  // handler; skins left over have no entry in dict, so Item gives null for them, though
  // GetLockSkinList still counts them.
  for (size_t i = 0; i < group.size() && i < cells.size(); ++i) {
    SceneObject* cell = cells[i];
    const std::string id = std::to_string(group[i]);
    // The cell's name carries the skin id: ItemOnClick reads it back as a number, and dict uses
    // the same text as its key. Renaming a cell would cut it off from its skin.
    cell->SetName(id);
    auto [it, added] = dict.emplace(id, UiSkinItem(*cell));
    if (UsesShopPictures()) it->second.SetInfo(group[i]);
    vorn::SceneExtend::OnClick(cell, [self](SceneObject* clicked) {
      if (UiSkinPage* page = self.get()) page->ItemOnClick(clicked);
    });
  }
}

UiSkinItem* UiSkinPage::Item(int id) {
  auto it = dict.find(std::to_string(id));
  return it == dict.end() ? nullptr : &it->second;
}

void UiSkinPage::NormalAllItem() {
  for (auto& [id, item] : dict) item.ItemActive(true);
}

void UiSkinPage::Show() {
  UiPanel::Show();
  NormalAllItem();
  // The current skin may belong to another page; then Item gives null and no cell here is marked.
  if (UiSkinItem* current = Item(CommonData::UserData.CurSkinId)) current->ItemActive(false);
}

// Does not check ownership: ItemOnClick does so before calling, and GrantRandomLocked adds the
// skin to the list first. All cells are reset before one is marked, so one at most shows as in
// use.
void UiSkinPage::Wear(int id) {
  NormalAllItem();
  if (UiSkinItem* item = Item(id)) item->ItemActive(false);
  CommonData::UserData.CurSkinId = id;
  SceneMgr::Instance()->ChangeSkin(id);
}

void UiSkinPage::ItemOnClick(SceneObject* cell) {
  if (!cell) return;
  int id = 0;
  try {
    id = std::stoi(cell->name());
  } catch (const std::exception&) {
    // A name that is no number, or one too large for an int, counts as no skin.
    return;
  }
  if (!Item(id)) return;
  if (NeedsOwnership() && !Owned(id)) return;
  Wear(id);
}

std::vector<int> UiSkinPage::GetLockSkinList() const {
  std::vector<int> out;
  for (int id : Group()) {
    if (!Owned(id)) out.push_back(id);
  }
  return out;
}

// Works one way: cells of owned skins are unlocked, and none is ever locked again here. It has to
// run after each grant, or the new skin would keep its locked look.
void UiSkinPage::UpdateUnLockSkinWith(SceneObject* actionBtn, bool possible) {
  for (int id : Group()) {
    if (!Owned(id)) continue;
    if (UiSkinItem* item = Item(id)) item->UnLock();
  }
  if (!actionBtn) return;
  if (GetLockSkinList().empty()) {
    actionBtn->SetActive(false);
    return;
  }
  if (SceneObject* lit = Optional(*actionBtn, "ActiveImg")) lit->SetActive(possible);
}

int UiSkinPage::GrantRandomLocked() {
  const std::vector<int> locked = GetLockSkinList();
  if (locked.empty()) return 0;
  // The index has to stay below the list's size, so this relies on Range leaving out its upper
  // bound. The empty list was turned away above.
  const int id = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
  CommonData::UserData.SkinList.push_back(id);
  Wear(id);
  if (vorn::UiPanel* pop = vorn::PanelRoot::PopPanel()) {
    if (auto* unlock = pop->NewChildPanel<UiSkinUnlockPanel>(UiSkinUnlockPanel::kPath)) unlock->SetInfo(id);
  }
  return id;
}

const std::vector<int>& UiClassicPanel::Group() const { return CommonData::ClassisList; }
const std::vector<int>& UiCoinPanel::Group() const { return CommonData::CoinList; }
const std::vector<int>& UiTeshuPanel::Group() const { return CommonData::TeshuList; }

// --- coin page ---

void UiCoinPanel::OnCreate() {
  UiSkinPage::OnCreate();
  BtnBuy = FindChild(object(), "Btn_Buy");
  Cost_Lab = ChildText(object(), "Cost_Lab");
}

void UiCoinPanel::UpdateCost() {
  // The price rises by one step with each skin gained: nine locked gives (10 - 9) * 250 = 250,
  // eight gives 500, one gives 2250.
  Cost = (10 - static_cast<int>(GetLockSkinList().size())) * kPriceStep;
  SetText(Cost_Lab.get(), std::to_string(Cost));
}

void UiCoinPanel::Show() {
  UiSkinPage::Show();
  // The price comes first, because UpdateUnLockSkin compares the balance with Cost.
  UpdateCost();
  UpdateUnLockSkin();
}

void UiCoinPanel::UpdateUnLockSkin() {
  UpdateUnLockSkinWith(BtnBuy.get(), CommonData::UserData.Coin >= Cost);
}

void UiCoinPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (btn && btn->name() == "Btn_Buy") CoinBuy();
}

// Both checks come before any coins are taken, so a refused purchase costs nothing. With 600 coins
// and nine skins locked, the price is 250 and 350 remain; the next price is 500, so the button
// goes unlit.
void UiCoinPanel::CoinBuy() {
  vorn::Log::Info(" ----- CoinBuy ------ ");
  if (CommonData::UserData.Coin < Cost) {
    vorn::Log::Info("金币不足...");
    return;
  }
  if (GetLockSkinList().empty()) {
    vorn::Log::Info("已全部解锁...");
    return;
  }
  CommonData::UserData.Coin -= Cost;
  GrantRandomLocked();
  // The grant has changed the number of locked skins, so the price is worked out again before the
  // button is judged by it.
  UpdateCost();
  UpdateUnLockSkin();
  UMManager::Event(UMEvent::CoinBuy);
}

// --- special page ---

void UiTeshuPanel::OnCreate() {
  UiSkinPage::OnCreate();
  BtnAd = FindChild(object(), "Btn_Ad");
}

void UiTeshuPanel::Show() {
  UiSkinPage::Show();
  UpdateUnLockSkin();
}

void UiTeshuPanel::UpdateUnLockSkin() {
  // Readiness is asked only while something is left to unlock.
  const bool left = !GetLockSkinList().empty();
  // Once the group is complete, the button is hidden and the readiness value is not used.
  UpdateUnLockSkinWith(BtnAd.get(), left && AdManager::Instance()->IsReady(ADType::RewardVideo));
}

void UiTeshuPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn || btn->name() != "Btn_Ad") return;
  AdManager* ads = AdManager::Instance();
  if (!ads->IsReady(ADType::RewardVideo)) return;
  const engine::Ref<UiTeshuPanel> self(this);
  ads->ShowAd(ADType::RewardVideo, [self] {
    if (UiTeshuPanel* p = self.get()) p->AdDone();
  });
}

void UiTeshuPanel::AdDone() {
  AdBuy();
  UMManager::Event(UMEvent::RewardAdBuy);
}

void UiTeshuPanel::AdBuy() {
  vorn::Log::Info(" ----- AdBuy ------ ");
  // Checked again after the video, since the last locked skin may have been won meanwhile: the
  // free-skin offer draws from the same TeshuList.
  if (GetLockSkinList().empty()) {
    vorn::Log::Info("已全部解锁...");
    return;
  }
  GrantRandomLocked();
  UpdateUnLockSkin();
}

// --- the shop frame ---

void UiSkinPanel::OnCreate() {
  UiPanel::OnCreate();
  SceneObject& root = object();
  TrBottom = FindChild(root, "TrBottom");
  TrLeftUp = FindChild(root, "TrLeftUp");
  Btn_Classic = FindChild(root, "Btn_Classic");
  Btn_Coin = FindChild(root, "Btn_Coin");
  Btn_Teshu = FindChild(root, "Btn_Teshu");
  Lab_Coin = ChildText(root, "Lab_Coin");
  ClassicPanel = NewChildPanel<UiClassicPanel>(UiClassicPanel::kPath);
  CoinPanel = NewChildPanel<UiCoinPanel>(UiCoinPanel::kPath);
  TeshuPanel = NewChildPanel<UiTeshuPanel>(UiTeshuPanel::kPath);
  // The pages are made as children of the shop and then moved under TrBottom, so that they slide
  // in and out with it.
  SetPanel(ClassicPanel.get());
  SetPanel(CoinPanel.get());
  SetPanel(TeshuPanel.get());
  // Both parts start out of place, at the same offsets Hide slides them to, so the first Show has
  // a way to travel.
  if (SceneObject* b = TrBottom.get()) b->transform().SetLocalPosition({0, -1024, 0});
  if (SceneObject* t = TrLeftUp.get()) t->transform().SetLocalPosition({0, 150, 0});
}

void UiSkinPanel::SetPanel(vorn::UiPanel* page) {
  SceneObject* bottom = TrBottom.get();
  if (!page || !bottom) return;
  page->object().SetParent(bottom, false);
  page->transform().SetLocalPosition({0, 0, 0});
}

void UiSkinPanel::ActiveBtn(SceneObject* tab, bool state) {
  if (!tab) return;
  if (SceneObject* grey = Optional(*tab, "GrayImg")) grey->SetActive(!state);
}

void UiSkinPanel::HideAllBtnsAndPanels() {
  for (SceneObject* tab : {Btn_Classic.get(), Btn_Coin.get(), Btn_Teshu.get()}) ActiveBtn(tab, false);
  HideAllChildPanel();
}

void UiSkinPanel::OpenTab(SceneObject* tab, vorn::UiPanel* page) {
  // Clears the other tabs first, so that one page at a time is open. The page's own Show then
  // refreshes its marks and prices.
  HideAllBtnsAndPanels();
  ActiveBtn(tab, true);
  if (page) page->Show();
}

void UiSkinPanel::Show() {
  UiPanel::Show();
  for (SceneObject* slide : {TrBottom.get(), TrLeftUp.get()}) {
    if (!slide) continue;
    // A closing slide still running must not hide the shop after it opened.
    engine::tween::Kill(*slide);
    engine::tween::LocalMove(*slide, {0, 0, 0}, 0.3f).SetEase(engine::Ease::OutCirc);
  }
  SceneMgr::Instance()->OpenSkinPanel(true);
  ShowCoins();
  const int current = CommonData::UserData.CurSkinId;
  // Opens on the tab that holds the skin being worn. An id in neither the classic nor the coin
  // group falls to the special tab.
  if (CommonData::IsClassic(current)) {
    OpenTab(Btn_Classic.get(), ClassicPanel.get());
  } else if (CommonData::IsCoin(current)) {
    OpenTab(Btn_Coin.get(), CoinPanel.get());
  } else {
    OpenTab(Btn_Teshu.get(), TeshuPanel.get());
  }
  UMManager::Event(UMEvent::Shop);
  VornAdManager::Instance()->CloseBanner();
  ++cnt;
  // Comes on the third, sixth and ninth showing and so on, counted per shop panel. If no ad is
  // ready then, that turn is skipped.
  if (cnt % 3 == 0) {
    AdManager* ads = AdManager::Instance();
    if (ads->IsReady(ADType::FullScreenVideo)) ads->ShowAd(ADType::FullScreenVideo);
  }
}

// A purchase on the coin page spends from the balance at once.
void UiSkinPanel::Update() { ShowCoins(); }

void UiSkinPanel::ShowCoins() {
  const int coins = CommonData::UserData.Coin;
  // Update calls this over and over, so the label is rewritten only when the balance differs.
  // shownCoins_ starts at -1, which lets a balance of 0 be written the first time.
  if (coins == shownCoins_) return;
  shownCoins_ = coins;
  SetText(Lab_Coin.get(), std::to_string(coins));
}

// Both parts slide out over the same 0.3 s, and the end of the TrLeftUp slide hides the panel.
// Without that part there is no callback to wait for, so the panel is hidden at once.
void UiSkinPanel::Hide() {
  SceneObject* bottom = TrBottom.get();
  SceneObject* left = TrLeftUp.get();
  if (bottom) {
    engine::tween::Kill(*bottom);
    engine::tween::LocalMove(*bottom, {0, -1024, 0}, 0.3f).SetEase(engine::Ease::InCirc);
  }
  const engine::Ref<UiSkinPanel> self(this);
  if (left) {
    engine::tween::Kill(*left);
    engine::tween::LocalMove(*left, {0, 150, 0}, 0.3f).SetEase(engine::Ease::InCirc).OnComplete([self] {
      // Names the base Hide, since the override would start the slides again.
      if (UiSkinPanel* p = self.get()) p->UiPanel::Hide();
    });
  } else {
    UiPanel::Hide();
  }
  // Told as the slide begins, not when it ends.
  SceneMgr::Instance()->OpenSkinPanel(false);
}

void UiSkinPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn) return;
  const std::string& name = btn->name();
  if (name == "Btn_Classic") {
    OpenTab(Btn_Classic.get(), ClassicPanel.get());
  } else if (name == "Btn_Coin") {
    OpenTab(Btn_Coin.get(), CoinPanel.get());
  } else if (name == "Btn_Teshu") {
    OpenTab(Btn_Teshu.get(), TeshuPanel.get());
  } else if (name == "Btn_Close") {
    // Hide returns while the slides are still running, so the event below normally goes out before
    // the shop has left the screen.
    Hide();
    // The menu that opened the shop stands above it and hears it.
    vorn::EventControl::Dispatch(this, EventMesg::Game_SkinShopClosed);
  }
}

}  // namespace sinkhole
