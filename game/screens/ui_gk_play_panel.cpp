/*
 * Runs the screen of one level, from the first drag to the opening of the result. Touch drags and
 * held keys both end in DragHandler, which turns sideways movement into a steering value between
 * -1 and 1 and hands it to the pooled hole. Events raised elsewhere bring in score, growth, revive
 * offers and the end of the level, while Update polls the progress and the board count. Restart
 * and skip share ResetHandler, which lays out whatever level the user data holds, so a caller must
 * set that level first.
 */
#include "game/screens/ui_gk_play_panel.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "framework/core/event.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/resources/sresources.h"
#include "framework/ui/scene_extend_ui.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_map_tool.h"
#include "game/level/gk_player.h"
#include "game/level/paizi.h"
#include "game/match/scene_mgr.h"
#include "game/screens/ui_gk_resurrect_panel.h"
#include "game/screens/ui_menu_panel.h"
#include "game/screens/ui_result_panel.h"
#include "game/state/common_data.h"
#include "game/widgets/screen_util.h"
#include "presentation/sound/s_sound_manager.h"
#include "services/services.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

void UiGKPlayPanel::OnCreate() {
  UiPanel::OnCreate();
  SceneObject& root = object();
  DragImg = FindChild(root, "DragImg");
  OperateTips = FindChild(root, "OperateTips");
  Img_Progress = ChildImage(root, "Img_Progress");
  CurImg = ChildImage(root, "CurImg");
  NextImg = ChildImage(root, "NextImg");
  TrTop = FindChild(root, "TrTop");
  TrBottom = FindChild(root, "TrBottom");
  TrTips = FindChild(root, "TrTips");
  TrBoardCount = FindChild(root, "TrBoardCount");
  CurLab = ChildText(root, "CurLab");
  NextLab = ChildText(root, "NextLab");
  // Read before any banner has moved, since ChangeBigHandler returns the banner to this point
  // every time.
  if (SceneObject* tips = TrTips.get()) tipsStart_ = tips->transform().localPosition();

  // The callbacks can outlive the panel, so they hold a Ref and test it on each call instead of
  // capturing this.
  const engine::Ref<UiGKPlayPanel> self(this);
  SE::OnDrag(DragImg.get(), [self](engine::Vec2 delta) {
    if (UiGKPlayPanel* p = self.get()) p->DragHandler(delta);
  });
  SE::OnUp(DragImg.get(), [](SceneObject*) { StopSteering(); });

  FlowTextTemplate = vorn::SResources::Load<engine::Template>(kFlowTextPath);

  // These four registrations are undone together by the single removal in OnDestroy.
  vorn::EventControl::AddListener(this, EventMesg::Game_AddScore,
                                  vorn::Handler(this, &UiGKPlayPanel::AddScoreHandler));
  vorn::EventControl::AddListener(this, EventMesg::Game_FUHUOHANDLER,
                                  vorn::Handler(this, &UiGKPlayPanel::FuhuoHandler));
  vorn::EventControl::AddListener(this, EventMesg::Game_Over,
                                  vorn::Handler(this, &UiGKPlayPanel::GameOverHandler));
  vorn::EventControl::AddListener(this, EventMesg::Game_ChangeBig,
                                  vorn::Handler(this, &UiGKPlayPanel::ChangeBigHandler));

  UMManager::Event(UMEvent::Play);
  AdManager* ads = AdManager::Instance();
  if (ads->IsReady(ADType::Banner)) ads->ShowAd(ADType::Banner);
  // The menu's Show put this promotion banner up and its Hide leaves it there, so it is taken down
  // here.
  VornAdManager::Instance()->CloseBanner();
}

void UiGKPlayPanel::OnDestroy() {
  UiPanel::OnDestroy();
  vorn::EventControl::RemvoeListener(this);
  // The world is going away with everything in it: nobody is left to ask.
  if (!object().world().tearingDown()) AdManager::Instance()->CloseBanner();
}

void UiGKPlayPanel::Show() {
  UiPanel::Show();
  for (SceneObject* bar : {TrTop.get(), TrBottom.get()}) {
    if (!bar) continue;
    // An older move on the same bar would pull against the new one.
    engine::tween::Kill(*bar);
    engine::tween::LocalMove(*bar, {0, 0, 0}, 0.3f).SetEase(engine::Ease::InCirc);
  }
  ShowLevel();
  SSoundManager::PlayBgSound(ClipsManager::BgClip);
}

void UiGKPlayPanel::ShowLevel() {
  SetText(CurLab.get(), std::to_string(CommonData::UserData.Level));
  SetText(NextLab.get(), std::to_string(CommonData::UserData.NextLevel()));
}

void UiGKPlayPanel::Update() {
  if (engine::Image* bar = Img_Progress.get()) bar->SetFillAmount(GKMapTool::Progress);
  // A full bar means the next level is reached, so its badge takes the colour of the current one.
  if (GKMapTool::Progress >= 1) {
    if (engine::Image* next = NextImg.get(); next && CurImg) next->color = CurImg->color;
  }
  ShowBoardCount();
  SteerWithKeys();
}

namespace {
// The board that counts the hole's blocks now, as the board itself decides:
// the first one not yet passed, within its counting distance. A board being
// judged keeps its count until the run goes on, when it goes away and the
// hole's count starts again: until then the score is still that board's.
const Paizi* CountingBoard(const GKPlayer& hole) {
  const GKMapTool* map = SceneMgr::Instance()->MapTool.get();
  const SceneObject* boards = map ? map->TrPaizis.get() : nullptr;
  if (!boards || !CommonData::GameStart) return nullptr;
  const float z = hole.transform().position().z;
  for (const SceneObject* child : boards->children()) {
    const Paizi* board = child->GetComponent<Paizi>();
    if (!board || !child->activeSelf()) continue;
    // A judged board is returned at any distance, because the hole may already have moved on from
    // it.
    if (board->IsResult) return board;
    // The first active, unjudged board settles the answer either way: if it is too far off, the
    // boards behind it are not tried. This relies on the children standing in the order the run
    // meets them.
    return std::fabs(board->transform().position().z - z) < Paizi::kCountingDistance ? board : nullptr;
  }
  return nullptr;
}
}  // namespace

void UiGKPlayPanel::ShowBoardCount() {
  SceneObject* count = TrBoardCount.get();
  if (!count) return;
  const GKPlayer* hole = PlayerPool::GkPlayer();
  const Paizi* board = hole ? CountingBoard(*hole) : nullptr;
  if (count->activeSelf() != (board != nullptr)) count->SetActive(board != nullptr);
  // The labels are rebuilt only when a number changes. Both remembered values start at -1, so the
  // first board gets written.
  if (!board || (hole->Score == shownScore_ && board->MaxScore == shownNeeded_)) return;
  shownScore_ = hole->Score;
  shownNeeded_ = board->MaxScore;
  const std::string needed = "/" + std::to_string(board->MaxScore);
  const std::string score = std::to_string(hole->Score);
  // The board's colours: red until enough, then green.
  const char* colour = hole->Score < board->MaxScore ? "<color=#ff8787>" : "<color=#8ce99a>";
  // With a score of 3 and 10 needed, each label reads 3/10. Only the one named Face gets the
  // colour tags, and they wrap the 3 alone.
  for (engine::Text* label : count->GetComponentsInChildren<engine::Text>(true)) {
    label->text = label->object().name() == "Face" ? colour + score + "</color>" + needed : score + needed;
  }
}

// The desktop's arrow keys count as a drag of kKeyDrag pixels a frame;
// letting go of them lifts the finger.
void UiGKPlayPanel::SteerWithKeys() {
  const engine::Input& in = object().world().input();
  using engine::Key;
  const bool left = in.KeyHeld(Key::Left) || in.KeyHeld(Key::A);
  const bool right = in.KeyHeld(Key::Right) || in.KeyHeld(Key::D);
  // Both directions held at once count as none, just like no key at all.
  if (left != right) {
    DragHandler({left ? -kKeyDrag : kKeyDrag, 0});
    // Remembers that the keys were steering, so that their release stops the hole once. Without
    // it, each frame with no key held would cancel a finger's drag.
    keySteering_ = true;
  } else if (keySteering_) {
    keySteering_ = false;
    StopSteering();
  }
}

// Only the hole's direction is cleared. Dir and Sum of the panel stay, so a further drag the same
// way goes on from the old sum.
void UiGKPlayPanel::StopSteering() {
  if (GKPlayer* hole = PlayerPool::GkPlayer()) hole->Dir = 0;
}

void UiGKPlayPanel::DragHandler(const engine::Vec2& delta) {
  // A finger that was already down, or a key, must not steer behind the quit prompt.
  if (CommonData::IsSuspended) return;
  const float x = delta.x;
  if (SceneObject* tips = OperateTips.get(); tips && tips->activeSelf()) tips->SetActive(false);
  CommonData::GameStart = true;
  // The sign of x; not a number for x = 0, which compares false below.
  const float s = x / std::fabs(x);
  // A turn drops the drag collected so far, so the hole answers at once. With Sum at 60, a drag of
  // -8 gives -8 and a direction of -0.08; without the reset it would give 52 and still steer the
  // old way.
  if ((s < 0 && Dir > 0) || (s > 0 && Dir < 0)) {
    Dir = 0;
    Sum = 0;
  }
  Sum += x;
  // Sum is held within kFullDrag on either side, which keeps Dir between -1 and 1: 95 plus 8
  // becomes 100, not 103. From rest, a held key gets there in 13 frames of 8 pixels.
  if (x < 0 && Sum < -kFullDrag) Sum = -kFullDrag;
  if (x >= 0 && Sum > kFullDrag) Sum = kFullDrag;
  Dir = Sum / kFullDrag;
  if (GKPlayer* hole = PlayerPool::GkPlayer()) hole->Dir = Dir;
}

void UiGKPlayPanel::BtnClick(SceneObject* btn) {
  PlayClickSound();
  if (!btn) return;
  if (btn->name() == "Btn_ReStart") {
    // A level that cannot be laid out leaves nothing to play here, so the player returns to the
    // menu.
    if (!ResetHandler()) BackToMenu();
    UMManager::Event(UMEvent::Skip);
  } else if (btn->name() == "Btn_Skip") {
    AdManager* ads = AdManager::Instance();
    if (ads->IsReady(ADType::RewardVideo)) {
      CommonData::IsPause = true;
      const engine::Ref<UiGKPlayPanel> self(this);
      // The level moves on only from this callback; when no video is ready, the press leaves the
      // run as it is.
      ads->ShowAd(ADType::RewardVideo, [self] {
        if (UiGKPlayPanel* p = self.get()) p->AdDone();
      });
    }
    UMManager::Event(UMEvent::Restart);
  }
}

bool UiGKPlayPanel::ResetHandler() {
  CommonData::IsReset = true;
  SceneMgr* mgr = SceneMgr::Instance();
  mgr->ChangeGkLevel(CommonData::UserData.Level);
  // Leaves before the hint and the music are touched; both callers then fall back to BackToMenu.
  if (!mgr->GuanKaPlay()) return false;  // the player is told why
  // The hint returns with the fresh run, and the next drag hides it again.
  SetActive(OperateTips.get(), true);
  SSoundManager::StopBgSound();
  SSoundManager::PlayBgSound(ClipsManager::BgClip);
  return true;
}

void UiGKPlayPanel::BackToMenu() {
  SceneMgr::Instance()->LeaveLevel();
  SSoundManager::StopBgSound();
  if (vorn::UiPanel* win = vorn::PanelRoot::WinPanel()) {
    // Looks for the menu that already exists and does not create one.
    if (auto* menu = win->GetChildPanel<UiMenuPanel>()) menu->Show();
  }
  Hide();
}

void UiGKPlayPanel::AdDone() {
  const int from = CommonData::UserData.Level;
  // Raised before ResetHandler, which reads the level from the user data. The old number is kept
  // in case the new level cannot be played.
  CommonData::UserData.Level = CommonData::UserData.NextLevel();
  if (!ResetHandler()) {
    // The level skipped to cannot be played: the player stays on their own.
    CommonData::UserData.Level = from;
    BackToMenu();
    return;
  }
  // The badges are written only on request, so they need refreshing after the level number
  // changes.
  ShowLevel();
}

void UiGKPlayPanel::AddScoreHandler(int score) {
  SDKManager::Instance()->Vibrate(20);
  SceneObject* text = SE::CreateLocalChildByTemplate(&object(), FlowTextTemplate);
  if (!text) return;
  text->transform().SetLocalPosition({0, 0, 0});
  if (engine::Text* label = text->GetComponentInChildren<engine::Text>(true))
    label->text = std::string("+").append(std::to_string(score));
  // Each swallow gets its own text, which rises for 0.6 seconds and then destroys itself; the Ref
  // covers a text that went away earlier with the panel.
  const engine::Ref<SceneObject> ref(text);
  engine::tween::LocalMoveY(*text, 120, 0.6f).SetEase(engine::Ease::OutExpo).OnComplete([ref] {
    if (SceneObject* t = ref.get()) t->Destroy();
  });
}

void UiGKPlayPanel::ChangeBigHandler() {
  SSoundManager::PlayOnce(ClipsManager::GrowClip);
  SceneObject* tips = TrTips.get();
  if (!tips) return;
  // Each banner rises from where the template puts it, bursting open as the
  // hole widens.
  engine::tween::Kill(*tips);
  // A growth that comes during the previous banner's rise finds it part of the way up, hence the
  // stored start and not the current position.
  tips->transform().SetLocalPosition(tipsStart_);
  tips->transform().SetLocalScale(kBannerBurst);
  tips->SetActive(true);
  engine::tween::Scale(*tips, 1, 0.25f).SetEase(engine::Ease::OutBack);
  const engine::Ref<SceneObject> ref(tips);
  // The move outlasts the 0.25 second burst, so its end is the one that hides the banner.
  engine::tween::LocalMove(*tips, {0, 150, 0}, 0.6f).SetEase(engine::Ease::OutExpo).OnComplete([ref] {
    if (SceneObject* t = ref.get()) t->SetActive(false);
  });
}

void UiGKPlayPanel::FuhuoHandler(const std::function<void()>& handler) {
  // The prompt keeps the handler and calls it once the rewarded video is done.
  if (auto* prompt = NewChildPanel<UiGKResurrectPanel>(kResurrectPath)) prompt->Set(handler);
}

void UiGKPlayPanel::GameOverHandler() {
  // A level ends once; a second report (the prompt's and the finish line's
  // in one frame) must not open a second result.
  if (leaving_) return;
  // Not cleared again in this class: a panel reports one ending and is then closed.
  leaving_ = true;
  const bool won = CommonData::IsWin;
  Hide();
  const engine::Ref<UiGKPlayPanel> self(this);
  // A win waits two seconds before the result appears, while a loss goes to it with no delay. The
  // panel is only hidden until then, because the delayed call hangs on its object.
  SE::Invoke(&object(), won ? 2.0f : 0.0f, [self] {
    UiGKPlayPanel* p = self.get();
    if (!p) return;
    if (vorn::UiPanel* win = vorn::PanelRoot::WinPanel()) {
      if (auto* result = win->NewChildPanel<UiResultPanel>(UiResultPanel::kPath)) result->Show();
    }
    p->CloseImmediate();
  });
}

}  // namespace sinkhole
