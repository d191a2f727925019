/*
 * Moves the player's hole with the joystick and adds events and a death display to what BaseHole
 * does. Each override calls the base method first, so listeners find score, level and death
 * already settled. The base calls back into these overrides, so a swallow that brings a level
 * sends the level event, then the score event, then the kill event.
 */
#include "game/holes/player.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/core/event.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/ui/joystick.h"
#include "game/holes/follow_camera.h"
#include "game/state/common_data.h"
#include "presentation/widgets/widget_access.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

void Player::OnJoystickMove(const vorn::JoystickData& joystickData) {
  const float r = joystickData.radians;
  const float dt = object().world().time().deltaTime;
  engine::Vec3 step = engine::Vec3(std::cos(r), 0, std::sin(r)) * MoveSpeed * dt;
  // At MoveSpeed 5 and a frame of 0.02 seconds the step is 0.1 units, or 0.2 while ReviveTime is
  // above zero.
  if (ReviveTime > 0) step *= 2.0f;
  if (SceneObject* arrow = TrJiantou.get())
    arrow->transform().SetLocalEulerAngles({0, -joystickData.angle360, 0});
  if (CommonData::GameStart) transform().Translate(step);
}

void Player::AddScore(int score) {
  BaseHole::AddScore(score);
  vorn::EventControl::Dispatch(this, EventMesg::Game_AddScore, vorn::EventArgs{score});
}

void Player::UpLevel() {
  BaseHole::UpLevel();
  vorn::EventControl::Dispatch(this, EventMesg::Game_HoleUpLevel, vorn::EventArgs{RoleLevel});
}

void Player::KillRole(BaseHole& deadHole) {
  BaseHole::KillRole(deadHole);
  vorn::EventControl::Dispatch(this, EventMesg::GAME_KILLPLAYER,
                               vorn::EventArgs{static_cast<BaseHole*>(this), &deadHole});
}

void Player::Dead() {
  BaseHole::Dead();
  FollowCamera::ActiveCameraGrey(true);
  // In this mode BaseHole::Dead starts no revival timer, so the grey view stays and no countdown
  // or GAME_ISDEAD event follows.
  if (CommonData::GameMode == 3) return;
  SceneObject* display = SE::FindChildByName(&object(), "Resurrection");
  if (display) display->SetActive(true);
  engine::Ref<SceneObject> shown(display);
  SE::StartTimer(&object(), ReviveDelay, [shown](float remaining) {
    if (!CommonData::GameStart) return;
    SceneObject* d = shown.get();
    SceneObject* label = d ? SE::FindChildByName(d, "DownTimeLabel") : nullptr;
    if (label) SetLabelText(*label, std::to_string(static_cast<int>(remaining) - 1));
    if (remaining > 0) return;
    if (d) d->SetActive(false);
    FollowCamera::ActiveCameraGrey(false);
  });
  // BaseHole::KillRole sets AttackPlayer before calling Dead, so the event can name the swallower.
  vorn::EventControl::Dispatch(this, EventMesg::GAME_ISDEAD, vorn::EventArgs{AttackPlayer.get()});
}

}  // namespace sinkhole
