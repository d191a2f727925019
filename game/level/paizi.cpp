/*
 * Judges the hole at the signboards and ends the level at the finish line. When the hole comes
 * near, a board sets CommonData::IsPause, shows the rating and runs Anim, which either offers a
 * revival through an event or drops the board and goes on to ContinueGame. The hole's Score is the
 * input to all of this and is cleared after the judgement has used it. IsResult keeps a board from
 * judging again while its outcome is pending.
 */
#include "game/level/paizi.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "framework/core/event.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_player.h"
#include "game/state/common_data.h"
#include "presentation/language/mul_language.h"
#include "presentation/sound/s_sound_manager.h"
#include "presentation/widgets/widget_access.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

void Paizi::OnCreate() {
  TrHeiban = SE::FindChildByName(&object(), "TrHeiban");
  TrDimian = SE::FindChildByName(&object(), "TrDimian");
  FinishLab = SE::FindChildByName(&object(), "FinishLab");
  TongguanLab = SE::FindChildByName(&object(), "TongguanLab");
}

float Paizi::Ratio() const {
  // Without a hole the score counts as 0.
  const GKPlayer* hole = GkPlayer.get();
  const float score = hole ? static_cast<float>(hole->Score) : 0.0f;
  // 0 of 0 is not a number: the lowest rating, no growth.
  return score / static_cast<float>(SumScore);
}

// LoadMap adds the boards from front to back under one parent, so the place among the siblings is
// the board's number.
int Paizi::Index() const { return object().siblingIndex() + 1; }

void Paizi::Update() {
  if (!CommonData::GameStart) return;
  GkPlayer = PlayerPool::GkPlayer();
  GKPlayer* hole = GkPlayer.get();
  if (!hole || IsResult) return;
  const float dz = std::fabs(transform().position().z - hole->transform().position().z);
  // Measured from the hole's rim plus 4 units: with radius 4 the board judges at less than 8
  // units, so the first board, at z = 100, stops the hole just past z = 92.
  if (dz < hole->HoleRadius + 4) {
    CommonData::IsPause = true;
    IsResult = true;
    // The rating is shown before Anim decides what follows, so it is seen after a failure too.
    TongguanTips();
    Anim();
  }
  if (SceneObject* lab = FinishLab.get()) {
    if (dz < kCountingDistance) {
      // Red until the number needed to pass is reached, then green.
      const char* colour = hole->Score < MaxScore ? "<color=#ff0000>" : "<color=#00ff00>";
      SetLabelText(*lab, colour + std::to_string(hole->Score) + "</color>/" + std::to_string(MaxScore));
    } else {
      SetLabelText(*lab, "0/" + std::to_string(MaxScore));
    }
  }
}

// The thresholds are tested from the top down, so 9 of 10 blocks, 0.9, stops at the second one.
// The texts are static, so the returned reference stays valid.
const std::array<std::string, 3>& Paizi::RatingFor(float ratio) {
  static const std::array<std::string, 3> failed{"通关失败", "Failed", "Failed"};
  static const std::array<std::string, 3> success{"通关成功", "Success", "Success"};
  static const std::array<std::string, 3> almost{"接近完美通关", "Almost Perfect", "Almost Perfect"};
  static const std::array<std::string, 3> perfect{"完美通关", "Perfect", "Perfect"};
  if (ratio >= 1) return perfect;
  if (ratio >= 0.85f) return almost;
  if (ratio >= 0.6f) return success;
  return failed;  // below 0.6, and not a number
}

void Paizi::TongguanTips() {
  const float ratio = Ratio();
  vorn::Log::Debug("TongguanTips: ", ratio);
  if (SceneObject* lab = TongguanLab.get()) {
    SetLabelText(*lab, MulLanguage::GetStr(RatingFor(ratio)));
    lab->SetActive(true);
  }
  if (SceneObject* lab = FinishLab.get()) lab->SetActive(false);
}

void Paizi::Anim() {
  GKPlayer* hole = GkPlayer.get();
  const int score = hole ? hole->Score : 0;
  // Passing depends on the whole number of blocks, not on the ratio. A segment without blocks
  // needs 0 and is passed.
  const bool passed = score >= MaxScore;
  // Reported before the outcome is carried out, while Score still holds this segment's count.
  if (OnJudged) {
    const float ratio = Ratio();
    OnJudged({Index(), score, SumScore, MaxScore, ratio, RatingFor(ratio)[1], passed});
  }
  if (!passed) {
    vorn::Log::Info("游戏结束,显示复活界面...");
    CommonData::IsWin = false;
    engine::Ref<Paizi> self(this);
    // The board may be gone by the time the player chooses, so the callback holds a Ref and then
    // does nothing. Until it runs, the game stays paused.
    std::function<void()> revive = [self] {
      if (Paizi* p = self.get()) p->Fuhuo();
    };
    vorn::EventControl::Dispatch(this, EventMesg::Game_FUHUOHANDLER, revive);
    return;
  }
  engine::Ref<SceneObject> board = TrHeiban;
  engine::Ref<SceneObject> ground = TrDimian;
  // The drop starts after 0.5 seconds and takes another 0.5, then the ground part is hidden.
  // ContinueGame follows at 1.2 seconds, so the board is not switched off in mid-fall.
  SE::Invoke(&object(), 0.5f, [board, ground] {
    if (SceneObject* b = board.get()) {
      engine::tween::MoveY(*b, -12, 0.5f).SetEase(engine::Ease::InCirc).OnComplete([ground] {
        if (SceneObject* g = ground.get()) g->SetActive(false);
      });
    }
  });
  engine::Ref<Paizi> self(this);
  SE::Invoke(&object(), 1.2f, [self] {
    if (Paizi* p = self.get()) p->ContinueGame();
  });
}

void Paizi::ContinueGame() {
  // Has to be read before Score is cleared at the end.
  const float ratio = Ratio();
  vorn::Log::Info("cnt: ", ratio);
  GKPlayer* hole = GkPlayer.get();
  // Growth needs more than the pass mark: 9 of 10 blocks widen the hole, 8 of 10 just let it go
  // on.
  if (ratio > 0.85f && hole) {
    vorn::Log::Debug("黑洞变大");
    // The pause ends when the growth is done, so the hole does not run on while it widens.
    hole->ChangeBigHandler([] { CommonData::IsPause = false; });
  } else {
    CommonData::IsPause = false;
  }
  object().SetActive(false);
  if (hole) hole->Score = 0;
}

void Paizi::Fuhuo() {
  if (GKPlayer* hole = GkPlayer.get()) {
    // Seventy units before the board: failing at z = 100 restarts at z = 30. Score is kept, so
    // blocks already swallowed still count in the next try.
    hole->FuhuoHandler(transform().position() - engine::Vec3(0, 0, 70));
  }
  engine::Ref<Paizi> self(this);
  SE::Invoke(&object(), 1.0f, [self] {
    // Lifted even if the board is gone by then, so that the game cannot stay paused because of it.
    CommonData::IsPause = false;
    if (Paizi* p = self.get()) p->IsResult = false;
  });
  if (SceneObject* lab = FinishLab.get()) lab->SetActive(true);
  if (SceneObject* lab = TongguanLab.get()) lab->SetActive(false);
}

void EndPoint::Update() {
  if (!CommonData::GameStart || IsResult) return;
  GKPlayer* hole = PlayerPool::GkPlayer();
  if (!hole) return;
  // With one segment the line is at z = 115 and the level ends once the hole is past 113. Pausing
  // here stops the hole.
  if (hole->transform().position().z > transform().position().z - 2) {
    CommonData::IsPause = true;
    IsResult = true;
    EndGame();
  }
}

void EndPoint::EndGame() {
  vorn::Log::Info("游戏结束...");
  // Set before Game_Over is sent, so that its listeners find the result in place.
  CommonData::IsWin = true;
  if (GKPlayer* hole = PlayerPool::GkPlayer()) hole->EndGame();
  vorn::EventControl::Dispatch(this, EventMesg::Game_Over);
  IsResult = false;
  SSoundManager::PlayOnce(ClipsManager::WinClip);
  SSoundManager::StopBgSound();
}

}  // namespace sinkhole
