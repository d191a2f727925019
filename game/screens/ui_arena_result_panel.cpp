/*
 * Shows the outcome of an arena match and starts the next one. Show takes place, ranking and coins
 * from the director, which has to have finished the match by then, and fills the labels and rows
 * once. The buttons drop that match and go to the menu, to another local match or to one on the
 * server. PlayArena is the common start of a local match, used by the replay button here and by
 * the mode panel at the end.
 */
#include "game/screens/ui_arena_result_panel.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "game/arena/arena_director.h"
#include "game/netplay/online_run.h"
#include "game/screens/ui_arena_play_panel.h"
#include "game/screens/ui_menu_panel.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/language/mul_language.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;

namespace {
// A missing row or child is passed over, so a layout may leave columns out.
void Cell(SceneObject* row, std::string_view child, const std::string& text) {
  if (SceneObject* o = row ? row->FindChild(child) : nullptr) SetText(o->GetComponent<engine::Text>(), text);
}

}  // namespace

UiArenaResultPanel* UiArenaResultPanel::Open() {
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  auto* panel = win ? win->NewChildPanel<UiArenaResultPanel>(kPath) : nullptr;
  if (panel) panel->Show();
  return panel;
}

void UiArenaResultPanel::OnCreate() {
  UiPanel::OnCreate();
  SceneObject& root = object();
  Lab_Title = ChildText(root, "Lab_Title");
  Lab_Place = ChildText(root, "Lab_Place");
  Lab_Reward = ChildText(root, "Lab_Reward");
  Lab_Coin = ChildText(root, "Lab_Coin");
  VornAdManager::Instance()->ShowBanner();
}

void UiArenaResultPanel::Show() {
  UiPanel::Show();
  ArenaDirector* director = ArenaDirector::Instance();
  const int place = director->PlayerPlace();
  const bool solo = director->kind == ArenaKind::Solo;
  std::string title;
  if (solo) {
    title = MulLanguage::GetStr({"时间到！", "TIME'S UP!", "タイムアップ!"});
  } else if (place == 1) {
    title = MulLanguage::GetStr({"冠军！", "WINNER!", "優勝!"});
  } else {
    title = MulLanguage::GetStr({"比赛结束", "MATCH OVER", "試合終了"});
  }
  SetText(Lab_Title.get(), title);
  SetText(Lab_Place.get(),
          solo ? MulLanguage::GetStr({"得分 ", "Score ", "スコア "}) +
                     std::to_string(director->FinalRanking().empty() ? 0 : director->FinalRanking()[0].score)
               : PlaceText(place));
  // Paid before the two labels below are written, so that the reward is known and the total
  // already includes it.
  director->PayCoins();
  SetText(Lab_Reward.get(), "+" + std::to_string(director->CoinsWon()));
  SetText(Lab_Coin.get(), std::to_string(CommonData::UserData.Coin));
  SSoundManager::StopBgSound();
  SSoundManager::PlayOnce(place == 1 ? ClipsManager::WinClip : ClipsManager::CoinClip);
  FillRows();
}

void UiArenaResultPanel::FillRows() {
  const auto& ranking = ArenaDirector::Instance()->FinalRanking();
  // Turns the place, counted from 1, into an index: place 3 is entry 2.
  const int player = ArenaDirector::Instance()->PlayerPlace() - 1;
  for (int i = 0; i < kRows; ++i) {
    SceneObject* row = FindChild(object(), "Row" + std::to_string(i));
    if (!row) continue;
    // The last row shows the player when it finished below the others shown.
    const int index = (i == kRows - 1 && player >= kRows) ? player : i;
    const bool shown = index < static_cast<int>(ranking.size());
    row->SetActive(shown);
    if (!shown) continue;
    const auto& s = ranking[static_cast<size_t>(index)];
    Cell(row, "Place", std::to_string(index + 1));
    Cell(row, "Name", s.name);
    Cell(row, "Level", std::to_string(s.level));
    Cell(row, "Score", std::to_string(s.score));
    Cell(row, "Kills", std::to_string(s.kills));
    if (SceneObject* mine = row->FindChild("Mine")) mine->SetActive(s.isPlayer);
    if (SceneObject* dot = row->FindChild("Dot")) {
      if (auto* img = dot->GetComponent<engine::Image>()) img->color = s.color;
    }
  }
}

void UiArenaResultPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn || leaving_) return;
  const std::string& name = btn->name();
  if (name != "Btn_Again" && name != "Btn_Menu") return;
  // Set only for the two known buttons, so another name does not lock the panel. From here a
  // second click cannot start a second match.
  leaving_ = true;
  ArenaDirector* director = ArenaDirector::Instance();
  // Kind and online are copied before Leave, which may reset the director they are read from.
  const int kind = static_cast<int>(director->kind);
  const bool online = director->online;
  director->Leave();
  if (name == "Btn_Again" && online) {
    // Another match on the server; the menu waits under it until the match begins.
    UiMenuPanel::ShowAgain();
    // The result of the parse is used unchecked, so the rules' name of a kind played online must
    // be one that ParseMatchKind knows.
    OnlineRun::PlayWithScreens(*online::ParseMatchKind(RulesOf(static_cast<ArenaKind>(kind)).name));
  } else if (name == "Btn_Again") {
    // Straight into the next match, in this frame: the menu's track never shows between.
    PlayArena(kind);
  } else {
    UiMenuPanel::ShowAgain();
  }
  CloseImmediate();
}

void PlayArena(int kindIndex) {
  // Takes only the indices 0 to 2; others, such as the -1 used for no choice, start nothing.
  if (kindIndex < 0 || kindIndex > 2) return;
  // Begin has to come before Open, since the play screen reads the director's phase and time as
  // soon as it is shown.
  ArenaDirector::Instance()->Begin(static_cast<ArenaKind>(kindIndex));
  UiArenaPlayPanel::Open();
}

void UiArenaModePanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn) return;
  const std::string& name = btn->name();
  // Stays at -1 for a button that is not a local match. Btn_Close then closes the panel and goes
  // no further, while an unknown name leaves it open.
  int kind = -1;
  if (name == "Btn_Classic") kind = static_cast<int>(ArenaKind::Classic);
  if (name == "Btn_Royale") kind = static_cast<int>(ArenaKind::Royale);
  if (name == "Btn_Solo") kind = static_cast<int>(ArenaKind::Solo);
  if (name == "Btn_OnlineClassic" || name == "Btn_OnlineRoyale") {
    // On the server of --server; the menu stays until the match begins.
    CloseImmediate();
    OnlineRun::PlayWithScreens(name == "Btn_OnlineRoyale" ? online::MatchKind::Royale
                                                          : online::MatchKind::Classic);
    return;
  }
  if (kind < 0 && name != "Btn_Close") return;
  CloseImmediate();
  if (kind < 0) return;
  vorn::UiPanel* win = vorn::PanelRoot::WinPanel();
  // The menu is put away before the match screen opens on the same layer.
  if (auto* menu = win ? win->GetChildPanel<UiMenuPanel>() : nullptr) menu->HideAtOnce();
  PlayArena(kind);
}

}  // namespace sinkhole
