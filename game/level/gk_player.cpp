/*
 * Drives the level hole: Update moves it and keeps it on the track, AddSkin dresses it, AddScore
 * counts what it swallows, and the signboards call ChangeBigHandler to widen it or FuhuoHandler to
 * set it back. HoleRadius and the scale of TrModel stand for the same size and have to change
 * together. TrModel must be set before AddSkin, which finds the opening inside it. Movement stops
 * while CommonData::IsPause is set, which is how a signboard holds the hole during its judgement.
 */
#include "game/level/gk_player.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/hole_opening.h"
#include "engine/tween/tween.h"
#include "framework/core/event.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/resources/sresources.h"
#include "game/holes/player_pool.h"
#include "game/holes/skin_effect.h"
#include "game/level/gk_map_tool.h"
#include "game/state/common_data.h"
#include "game/state/layer_mgr.h"
#include "presentation/widgets/widget_access.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

void GKPlayer::OnStart() {
  SetLayer(LayerMgr::Player);
  HoleRadius = 4;
  // The scale equals HoleRadius; growth later keeps the two equal.
  if (SceneObject* model = TrModel.get()) model->transform().SetLocalScale(4);
}

void GKPlayer::Update() {
  if (!CommonData::GameStart || CommonData::IsPause || CommonData::IsSuspended) return;
  engine::Transform& t = transform();
  // The speeds are distances per call, not multiplied by the frame time.
  t.Translate({0, 0, CommonData::GKSpeed});
  t.Translate({CommonData::GKHSpeed * Dir, 0, 0});
  // Full steering turns this part by 60 degrees to either side; the hole itself is not rotated, so
  // it keeps moving straight along the track.
  if (SceneObject* rotate = TrRotate.get()) rotate->transform().SetLocalEulerAngles({0, 60 * Dir, 0});
  // Checked after the move, so a step past the edge is undone in the same frame. The hole is put
  // 0.05 inside the limit: radius 4 gives 8.8 and so x = 8.75, radius 8 gives 5.6 and so 5.55. A
  // wider hole has less room to the sides.
  const float limit = LaneLimit(HoleRadius);
  const engine::Vec3 p = t.position();
  if (std::fabs(p.x) >= limit) t.SetPosition({(limit - 0.05f) * (p.x < 0 ? -1.0f : 1.0f), 0, p.z});
}

void GKPlayer::OnDestroy() {
  // The trail hangs under PlayerPool::TrParent, not under this object, so it has to be removed
  // separately.
  if (SceneObject* effect = EffectObj.get()) effect->Destroy();
}

void GKPlayer::SetLayer(int layer) {
  Layer = layer;
  // Walks the tree with a stack of its own. It reaches just what is attached at the time of the
  // call, so parts added later keep their own layer.
  std::vector<SceneObject*> stack{&object()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Skipping an object also skips everything below it, since its children are not pushed. The
    // root gets the layer even when it is inactive.
    if (o != &object() && (!o->activeInHierarchy() || o->name() == "ColliderTrigger")) continue;
    o->SetLayer(layer);
    for (SceneObject* c : o->children()) stack.push_back(c);
  }
}

void GKPlayer::AddSkin(const std::string& skinStr, const std::string& skinName, const std::string& effectName) {
  SceneObject* model = TrModel.get();
  if (!model) return;
  engine::Transform* hole = SE::GetChildByName(&model->transform(), "BlackHole");
  // The opening has to be found first, because the skin is created as its child.
  TrHole = hole ? &hole->object() : nullptr;
  SkinColor = SE::ConvertToColor(skinStr);
  // The opening's rim wears the skin's colour.
  if (hole) {
    if (auto* opening = hole->object().GetComponent<engine::HoleOpening>()) opening->rimColor = SkinColor;
  }
  auto skinTemplate = vorn::SResources::Load<engine::Template>("Prefabs/Skins/" + skinName);
  SceneObject* skin = SE::CreateLocalChildByTemplate(TrHole.get(), skinTemplate);
  TrSkin = skin;
  if (skin) {
    if (engine::Transform* r = SE::GetChildByName(&skin->transform(), "Tr_Rotate")) {
      TrRotate = &r->object();
      r->SetLocalEulerAngles({0, 0, 0});
    }
    if (engine::Transform* ring = SE::GetChildByName(&skin->transform(), "CurExpImage")) {
      CurExpImg = FindImage(ring->object());
      // The ring starts empty.
      SetImageFill(ring->object(), 0);
    }
  }
  // A skin without an effect name has no trail, and EffectObj stays as it was.
  if (effectName.empty()) return;
  auto effectTemplate = vorn::SResources::Load<engine::Template>("Prefabs/Effects/" + effectName);
  // The trail lies on the playing field beside the hole, not on it: the parent
  // of every hole is the match controller's scene canvas.
  SceneObject* effect = SE::CreateLocalChildByTemplate(PlayerPool::TrParent.get(), effectTemplate);
  if (!effect) return;
  EffectObj = effect;
  effect->transform().SetPosition({0, 0.06f, 0});
  if (auto* skinEffect = effect->GetComponent<SkinEffect>()) skinEffect->SetEffect(SkinColor, model);
}

void GKPlayer::AddScore(int score) {
  // Paizi::ContinueGame sets Score back to 0 after a passed board, while SumScore runs on through
  // the level.
  Score += score;
  SumScore += score;
  const engine::Time& time = object().world().time();
  swallowPop_.Play(ClipsManager::SwallowClips, time.time, time.frameCount);
  vorn::EventControl::Dispatch(this, EventMesg::Game_AddScore, score);
}

// Each way through either calls the callback or hands it to the growth tween. Paizi lifts the
// pause in it, so a new early return without that call would leave the game paused.
void GKPlayer::ChangeBigHandler(std::function<void()> callback) {
  if (BigCnt < 2) {
    ++BigCnt;
    // There is one growth step fewer than there are boards, up to two: with three boards the
    // radius goes 4, 6, 8, with two it goes 4, 6, and with one it stays 4. BigCnt goes up even
    // when the step is refused.
    if (BigCnt < GKMapTool::PaiziCount) {
      // The radius takes its new value at once, while the model needs kGrowSeconds to reach it;
      // the callback waits for the model.
      HoleRadius = 4.0f + 2.0f * static_cast<float>(BigCnt);
      if (SceneObject* model = TrModel.get()) {
        engine::tween::Scale(*model, HoleRadius, kGrowSeconds)
            .SetEase(engine::Ease::OutCirc)
            .OnComplete([callback] {
              if (callback) callback();
            });
        auto big = vorn::SResources::Load<engine::Template>("Effects/TX_Big");
        if (SceneObject* fx = SE::CreateLocalChildByTemplate(model, big)) {
          // A Ref is held instead of the raw pointer because the effect may be gone, along with
          // the hole, before the three seconds are over.
          engine::Ref<SceneObject> ref(fx);
          SE::Invoke(fx, 3.0f, [ref] {
            if (ref) ref->Destroy();
          });
        }
      } else if (callback) {
        callback();
      }
      vorn::EventControl::Dispatch(this, EventMesg::Game_ChangeBig);
      return;
    }
  }
  if (callback) callback();
}

void GKPlayer::FuhuoHandler(const engine::Vec3& point) {
  transform().SetPosition(point);
  // Seventy units back is a jump, not a slide across the screen.
  transform().Snap();
}

void GKPlayer::EndGame() {
  SceneObject* model = TrModel.get();
  if (!model) return;
  auto tmpl = vorn::SResources::Load<engine::Template>("Prefabs/TX/TX_Combine");
  // Created under the model so that it starts out at the hole, then moved to its lasting parent
  // below.
  SceneObject* fx = SE::CreateLocalChildByTemplate(model, tmpl);
  if (!fx) return;
  // It outlives the hole, which the next level replaces: under the match
  // controller's own object, the parent of its canvas.
  SceneObject* canvas = PlayerPool::TrParent.get();
  fx->SetParent(canvas ? canvas->parent() : nullptr, true);
  // Set after the change of parent, so that the model's own scale of 4, 6 or 8 does not multiply
  // it.
  fx->transform().SetLocalScale(5);
  SE::Invoke(fx, 10.0f, [ref = engine::Ref<SceneObject>(fx)] {
    if (ref) ref->Destroy();
  });
}

}  // namespace sinkhole
