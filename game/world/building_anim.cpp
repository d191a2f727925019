#include "game/world/building_anim.h"

#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"

namespace sinkhole {

void BuildingAnim::OnStart() { GoUp(); }

// Each half starts the other when it completes; the tweens die with the
// object, which ends the loop.
void BuildingAnim::GoUp() {
  UpOffset = static_cast<float>(engine::Random::Range(0, 5));
  engine::Ref<BuildingAnim> self(this);
  engine::tween::MoveY(object(), UpOffset, 0.5f).SetEase(engine::Ease::OutCirc).OnComplete([self] {
    if (BuildingAnim* anim = self.get()) anim->GoDown();
  });
}

void BuildingAnim::GoDown() {
  DownOffset = static_cast<float>(engine::Random::Range(-10, 0));
  engine::Ref<BuildingAnim> self(this);
  engine::tween::MoveY(object(), DownOffset, 0.5f).SetEase(engine::Ease::InCirc).OnComplete([self] {
    if (BuildingAnim* anim = self.get()) anim->GoUp();
  });
}

}  // namespace sinkhole
