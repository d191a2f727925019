/*
 * Settles a finished level on screen and in the player's record, then leads on to a retry or the
 * menu. OnCreate counts the play, and the first Show applies the outcome. After a win, the close
 * button or a finished rewarded video runs CoinAnim, which pays and then calls BackToMenu; after a
 * loss, closing goes straight there. BackToMenu ends in NewSkinPanel, which may open an offer
 * before it closes the panel. The flags shown_, paid_ and leaving_ keep repeated calls and late
 * callbacks from applying a step twice.
 */
#include "game/screens/ui_result_panel.h"

#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "framework/core/timer.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_map_tool.h"
#include "game/level/gk_player.h"
#include "game/match/scene_mgr.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game/screens/ui_menu_panel.h"
#include "game/skins/ui_new_skin_panel.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/language/mul_language.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

void UiResultPanel::OnCreate() {
  UiPanel::OnCreate();
  SceneObject& root = object();
  Lab_Level = ChildText(root, "Lab_Level");
  Lab_Zuihao = ChildText(root, "Lab_Zuihao");
  Lab_Score = ChildText(root, "Lab_Score");
  Lab_Reward = ChildText(root, "Lab_Reward");
  Lab_Coin = ChildText(root, "Lab_Coin");
  CoinAnimObj = FindChild(root, "CoinAnim");
  AdBtnObj = FindChild(root, "Btn_Ad");
  ContinueBtnObj = FindChild(root, "Btn_Continue");
  CloseBtnObj = FindChild(root, "Btn_Close");
  SetActive(CloseBtnObj.get(), false);
  const engine::Ref<UiResultPanel> self(this);
  // The close button appears after two seconds. The callback holds a Ref because the panel can be
  // gone by then, and it checks leaving_ so that a panel on its way out does not get the button
  // back.
  SE::Invoke(&object(), 2.0f, [self] {
    if (UiResultPanel* p = self.get(); p && !p->leaving_) SetActive(p->CloseBtnObj.get(), true);
  });
  CommonData::UserData.CountPlay();
  VornAdManager::Instance()->ShowBanner();
}

void UiResultPanel::Show() {
  UiPanel::Show();
  const bool won = CommonData::IsWin;
  if (SceneObject* t = FindChild(object(), "WinTitle")) t->SetActive(won);
  if (SceneObject* t = FindChild(object(), "LoseTitle")) t->SetActive(!won);
  UserData& data = CommonData::UserData;
  const GKPlayer* hole = PlayerPool::GkPlayer();
  // Has to be written before the record moves to the next level below, so that it names the level
  // just played.
  SetText(Lab_Level.get(), MulLanguage::GetStr({"关卡 ", "Level ", "Level "}) + std::to_string(data.Level));
  SetText(Lab_Score.get(),
          MulLanguage::GetStr({"分数 ", "Score ", "Score "}) + std::to_string(hole ? hole->SumScore : 0));
  SetText(Lab_Zuihao.get(), MulLanguage::GetStr({"最佳分数 ", "Best Score ", "Best Score "}) +
                                std::to_string(GKMapTool::MaxScore));
  // Shown twice, the outcome still counts once.
  if (!shown_) {
    shown_ = true;
    if (won) {
      data.Level = data.NextLevel();
    } else {
      SSoundManager::PlayOnce(ClipsManager::LoseClip);
      // A lost level shows a reward of 0.
      Coin = 0;
    }
  }
  SetActive(AdBtnObj.get(), won && !paid_);
  SetActive(ContinueBtnObj.get(), !won);
  // Beside the retry button the close button leads to the menu, and says so.
  if (SceneObject* close = CloseBtnObj.get()) {
    SetActive(FindChild(*close, "WonFace"), won);
    SetActive(FindChild(*close, "LostFace"), !won);
  }
  SetText(Lab_Reward.get(), std::to_string(Coin));
  SetText(Lab_Coin.get(), std::to_string(data.Coin));
  SSoundManager::StopBgSound();
}

void UiResultPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn || leaving_) return;
  const std::string& name = btn->name();
  if (name == "Btn_Ad") {
    if (paid_) return;
    AdManager* ads = AdManager::Instance();
    if (!ads->IsReady(ADType::RewardVideo)) return;
    const engine::Ref<UiResultPanel> self(this);
    ads->ShowAd(ADType::RewardVideo, [self] {
      if (UiResultPanel* p = self.get()) p->AdDone();
    });
  } else if (name == "Btn_Continue") {
    // Set before anything else, so that further clicks, the delayed close button and a late ad
    // callback do nothing from here on.
    leaving_ = true;
    CommonData::IsReset = true;
    SceneMgr* mgr = SceneMgr::Instance();
    mgr->ChangeGkLevel(CommonData::UserData.Level);
    if (!mgr->GuanKaPlay()) {  // the player is told why
      // BackToMenu returns at once while leaving_ is set, so the flag has to be cleared for the
      // way back to work.
      leaving_ = false;
      BackToMenu();
      return;
    }
    if (vorn::UiPanel* win = vorn::PanelRoot::WinPanel()) {
      if (auto* play = win->NewChildPanel<UiGKPlayPanel>(UiGKPlayPanel::kPath)) play->Show();
    }
    CloseImmediate();
    InsertAd();
  } else if (name == "Btn_Close") {
    // A win is paid on closing, and CoinAnim goes to the menu by itself two seconds later. A loss
    // has nothing to pay.
    if (CommonData::IsWin) {
      CoinAnim();
    } else {
      BackToMenu();
    }
  }
}

// The multiplier must be set before CoinAnim, which pays Coin * adCnt: 50 * 5 = 250 after the
// video, 50 * 1 = 50 without it. If the plain reward was taken while the ad ran, paid_ is already
// set and nothing changes.
void UiResultPanel::AdDone() {
  if (paid_ || leaving_) return;
  adCnt = kAdMultiplier;
  CoinAnim();
  UMManager::Event(UMEvent::ResultRewardAd);
}

void UiResultPanel::CoinAnim() {
  // Coins are paid once per level: a second press while they fly in, or an
  // ad after the plain reward, adds nothing.
  if (paid_) return;
  paid_ = true;
  SetActive(AdBtnObj.get(), false);
  SetActive(CoinAnimObj.get(), true);
  SSoundManager::PlayOnce(ClipsManager::CoinClip);
  // The record gets the coins at once; what follows is display. The balance label catches up about
  // 1.4 s later: a 1.2 s wait, then a 0.2 s swell before the new number is set.
  CommonData::UserData.GainCoins(Coin * adCnt);
  // The reward line shows what is paid: five times the coins after the video.
  if (engine::Text* reward = Lab_Reward.get()) {
    reward->text = std::to_string(Coin * adCnt);
    if (adCnt > 1) {
      engine::tween::Kill(reward->object());
      engine::tween::Scale(reward->object(), 1.3f, 0.15f).SetEase(engine::Ease::OutCirc).OnComplete(
          [label = engine::Ref<engine::Text>(reward)] {
            if (engine::Text* l = label.get()) engine::tween::Scale(l->object(), 1.0f, 0.2f);
          });
    }
  }
  const engine::Ref<UiResultPanel> self(this);
  SE::Invoke(&object(), 1.2f, [self] {
    UiResultPanel* p = self.get();
    engine::Text* lab = p ? p->Lab_Coin.get() : nullptr;
    if (!lab) return;
    const engine::Ref<engine::Text> label(lab);
    engine::tween::Scale(lab->object(), 1.4f, 0.2f).OnComplete([label] {
      engine::Text* l = label.get();
      if (!l) return;
      l->text = std::to_string(CommonData::UserData.Coin);
      engine::tween::Scale(l->object(), 1.0f, 0.2f);
    });
  });
  // Counted from the same moment as the 1.2 s step above, so the new balance is on show for
  // roughly half a second before the menu comes.
  SE::Invoke(&object(), 2.0f, [self] {
    UiResultPanel* p = self.get();
    if (!p) return;
    SetActive(p->CoinAnimObj.get(), false);
    p->BackToMenu();
  });
}

void UiResultPanel::BackToMenu() {
  if (leaving_) return;
  leaving_ = true;
  if (vorn::UiPanel* win = vorn::PanelRoot::WinPanel()) {
    if (auto* menu = win->GetChildPanel<UiMenuPanel>()) menu->Show();
  }
  SceneMgr::Instance()->ChangeGkLevel(CommonData::UserData.Level);
  // The panel is hidden but not yet closed, because the callback below still needs it half a
  // second later.
  Hide();
  const engine::Ref<UiResultPanel> self(this);
  SE::Invoke(&object(), 0.5f, [self] {
    if (UiResultPanel* p = self.get()) p->NewSkinPanel();
  });
}

// From level 1 up this gives 3, 8, 13, 18 and so on: 3 by the first half, then each level that is
// 3 more than a multiple of 5. Level 6 fails, since 6 - 3 = 3 does not divide by 5.
bool UiResultPanel::OffersNewSkin(int level) {
  return (level <= 4 && level % 3 == 0) || (level >= 6 && (level - 3) % 5 == 0);
}

void UiResultPanel::NewSkinPanel() {
  // After a win, Level is already the next level, so winning level 2 and moving to 3 brings the
  // offer.
  if (!CommonData::IsTeshuFinish() && OffersNewSkin(CommonData::UserData.Level)) {
    if (vorn::UiPanel* pop = vorn::PanelRoot::PopPanel()) {
      if (auto* offer = pop->NewChildPanel<UiNewSkinPanel>(UiNewSkinPanel::kPath)) offer->Show();
    }
  }
  CloseImmediate();
  InsertAd();
}

void UiResultPanel::InsertAd() {
  AdManager* ads = AdManager::Instance();
  if (ads->IsReady(ADType::Insert)) ads->ShowAd(ADType::Insert);
}

}  // namespace sinkhole
