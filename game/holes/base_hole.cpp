#include "game/holes/base_hole.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/resources/sresources.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/holes/role_trigger.h"
#include "game/holes/skin_effect.h"
#include "game/state/common_data.h"
#include "game/state/layer_mgr.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec3;
namespace SE = vorn::SceneExtend;

void BaseHole::OnCreate() {
  // The same as NeedExpOf(1): 5 * 1 + 5.
  NeedExp = 10;
  MoveSpeed = CommonData::MoveSpeed;
}

void BaseHole::Update() {
  UpdateScreenIndicator();
  if (SceneObject* skin = TrSkin.get()) {
    const Vec3 p = skin->transform().position();
    // The skin hangs below the scaled model, so its world height is set again each frame to stay
    // at 0.08 however large the hole grows.
    skin->transform().SetPosition({p.x, 0.08f, p.z});
  }
  ReviveTime -= object().world().time().deltaTime;
  KeepInsideArena();
}

void BaseHole::LateUpdate() { FitCrown(); }

// The crown keeps a readable size on screen: as wide as the template makes
// it on its opening, but between CrownLeast and CrownMost of the screen. A
// crown made smaller than that moves out to the opening's far rim, so that
// it crowns the hole without standing on what it is about to swallow.
// Done after the tweens of the frame, which grow the opening and draw the
// camera back.
void BaseHole::FitCrown() {
  SceneObject* crown = TrHuangguan.get();
  SceneObject* holder = crown ? crown->parent() : nullptr;
  const engine::Camera* camera = SceneCamera();
  if (!holder || !camera || !crown->activeInHierarchy()) return;
  // World units of the crown's parent, and where the opening's far rim lies in them.
  const float unit = std::max(holder->transform().lossyScale().x, 1e-4f);
  const float farRim = HoleRadius / 2 / unit;
  const Vec3 at = transform().position();
  const float pixelsPerUnit =
      std::fabs(camera->WorldToScreenPoint(at + Vec3(1, 0, 0)).x - camera->WorldToScreenPoint(at).x);
  const float screen = camera->pixelSize().x;
  if (pixelsPerUnit <= 0 || screen <= 0) return;
  const float natural = crownScale_ * unit * pixelsPerUnit / screen;
  const float f = std::clamp(natural, CrownLeast, CrownMost) / natural;
  crown->transform().SetLocalScale(crownScale_ * f);
  crown->transform().SetLocalPosition({crownAt_.x * f, crownAt_.y * f, farRim + (crownAt_.z - farRim) * f});
}

// Looked up once rather than by twenty holes every frame (the engine's
// lookup walks every scene object).
const engine::Camera* BaseHole::SceneCamera() {
  static engine::Ref<engine::Camera> cached;
  const engine::Camera* c = cached.get();
  if (!c || !c->isActiveAndEnabled() || !c->object().CompareTag("MainCamera")) {
    cached = engine::Camera::main();
    c = cached.get();
  }
  return c;
}

void BaseHole::UpdateScreenIndicator() {
  const engine::Camera* camera = SceneCamera();
  if (!camera) return;
  const Vec3 position = transform().position();
  const Vec3 s = camera->WorldToScreenPoint(position);
  const engine::Screen& screen = object().world().screen();
  const float halfW = static_cast<float>(screen.width) / 2;
  const float halfH = static_cast<float>(screen.height) / 2;
  // A point behind the camera projects mirrored into the picture; it is
  // not on screen however its pixels come out.
  if (s.z > 0 && std::fabs(s.x - halfW) < halfW && std::fabs(s.y - halfH) < halfH) {
    IsInScreen = true;
    ScreenPosition = {s.x - halfW, s.y - halfH, 0};
    return;
  }
  IsInScreen = false;
  const BaseHole* player = PlayerPool::Player();
  const Vec3 d = position - (player ? player->transform().position() : Vec3(0));
  float angle = std::atan2(d.x, d.z) * engine::kRad2Deg;
  if (angle < 0) angle += 360;
  ScreenEulerAngles = angle;
  const float theta = angle * engine::kDeg2Rad;
  ScreenPosition = {std::sin(theta), std::cos(theta), 0};
}

void BaseHole::KeepInsideArena() {
  engine::Transform& t = transform();
  // HoleRadius is a diameter, hence the half: at 3 the centre must stay within 123.5. A hole at
  // the limit is put 0.05 inside it, so the test does not catch it again while it stands still.
  const float limit = ArenaHalfSize - 0.5f * HoleRadius;
  Vec3 p = t.position();
  if (std::fabs(p.x) >= limit) {
    p = {(limit - 0.05f) * (p.x < 0 ? -1.0f : 1.0f), 0, p.z};
    t.SetPosition(p);
  }
  // Uses the x already corrected above, so a hole in a corner is brought back on both axes.
  if (std::fabs(p.z) >= limit) t.SetPosition({p.x, 0, (limit - 0.05f) * (p.z < 0 ? -1.0f : 1.0f)});
}

// The effect is a child of the scene canvas, not of this hole, so it would stay behind if it were
// not destroyed here.
void BaseHole::OnDestroy() {
  if (SceneObject* effect = Effect.get()) effect->Destroy();
}

void BaseHole::SetLayer(int layer) {
  Layer = layer;
  std::vector<SceneObject*> stack{&object()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Skips the whole branch, as its children are never pushed. Parts that are inactive now keep
    // their old layer until SetLayer runs again, and the trigger volume keeps its own.
    if (o != &object() && (!o->activeInHierarchy() || o->name() == "ColliderTrigger")) continue;
    o->SetLayer(layer);
    for (SceneObject* c : o->children()) stack.push_back(c);
  }
}

void BaseHole::AddScore(int score) {
  Score += score;
  CurExp += static_cast<float>(score);
  if (CurExp >= NeedExp && RoleLevel <= MaxLevel - 1) {
    ++RoleLevel;
    CurExp -= NeedExp;
    NeedExp = NeedExpOf(RoleLevel);
    UpLevel();
    if (OnLevelUp) OnLevelUp(*this);
  }
  if (engine::Image* ring = CurExpImg.get()) ring->SetFillAmount(std::min(1.0f, CurExp / NeedExp));
}

void BaseHole::UpLevel() {
  MoveSpeed += CommonData::SpeedGrowthFactor;
  // Worked out afresh from the level, whereas speed adds up step by step; with a growth factor of
  // 2, level 3 gives 5. The value changes at once, while the visible model takes 0.3 seconds to
  // follow.
  HoleRadius = static_cast<float>(RoleLevel - 1) * CommonData::RadiusGrowthFactor + 1;
  if (SceneObject* model = TrModel.get()) {
    engine::tween::Scale(*model, HoleRadius, 0.3f).SetEase(engine::Ease::OutCirc);
  }
}

void BaseHole::AddSkin(const std::string& skinStr, const std::string& skinName,
                       const std::string& effectName) {
  SceneObject* model = TrModel.get();
  if (!model) return;
  TrHole = SE::FindChildByName(model, "BlackHole");
  TrHuangguan = SE::FindChildByName(model, "Huangguan");
  if (SceneObject* crown = TrHuangguan.get()) {
    crownAt_ = crown->transform().localPosition();
    crownScale_ = crown->transform().localScale().x;
  }
  SkinStr = skinStr;
  SkinColor = SE::ConvertToColor(skinStr);
  if (!TrHole) {
    vorn::Log::Error("hole template of ", RoleName, " has no BlackHole; it cannot be dressed");
    return;
  }
  if (auto* opening = TrHole->GetComponent<engine::HoleOpening>()) opening->rimColor = SkinColor;
  auto skinTemplate = vorn::SResources::Load<engine::Template>("Prefabs/Skins/" + skinName);
  TrSkin = SE::CreateLocalChildByTemplate(TrHole.get(), skinTemplate);
  if (SceneObject* skin = TrSkin.get()) {
    TrJiantou = SE::FindChildByName(skin, "Tr_Jiantou");
    if (SceneObject* ring = SE::FindChildByName(skin, "CurExpImage")) {
      CurExpImg = ring->GetComponentInChildren<engine::Image>(true);
    }
  }
  if (!TrJiantou || !CurExpImg) vorn::Log::Error("skin ", skinName, " lacks Tr_Jiantou or CurExpImage");
  if (engine::Image* ring = CurExpImg.get()) ring->SetFillAmount(0);
  if (effectName.empty()) return;
  auto effectTemplate = vorn::SResources::Load<engine::Template>("Prefabs/Effects/" + effectName);
  // The trail lies on the playing field beside the hole, not on it: the parent
  // of every hole is the match controller's scene canvas.
  SceneObject* effect = SE::CreateLocalChildByTemplate(PlayerPool::TrParent.get(), effectTemplate);
  if (!effect) return;
  Effect = effect;
  effect->transform().SetPosition({0, 0.06f, 0});
  if (auto* trail = effect->GetComponent<SkinEffect>()) trail->SetEffect(SkinColor, model);
}

void BaseHole::AddTrigger() {
  SceneObject* volume = SE::FindChildByName(TrModel.get(), "ColliderTrigger");
  if (!volume) {
    vorn::Log::Error("hole template of ", RoleName, " has no ColliderTrigger");
    return;
  }
  RoleTrigger* trigger = volume->GetComponent<RoleTrigger>();
  // A volume that already carries a trigger keeps it; either way the owner is set below.
  if (!trigger) trigger = volume->AddComponent<RoleTrigger>();
  trigger->Hole = this;
}

void BaseHole::KillRole(BaseHole& deadHole) {
  AddScore(deadHole.RoleLevel * 5);
  ++KillCount;
  deadHole.AttackPlayer = this;
  deadHole.Dead();
  if (OnSwallow) OnSwallow(*this, deadHole);
}

void BaseHole::ActiveHuangguan(bool state) {
  SceneObject* crown = TrHuangguan.get();
  if (!crown) return;
  if (crown->activeSelf() != state) crown->SetActive(state);
  FitCrown();
}

// ReviveTime counts down from the moment the hole came back and goes on
// below zero, so it also tells how long ago that was.
bool BaseHole::FairGameFor(const BaseHole& hunter) const {
  if (IsDead || ReviveTime > 0) return false;
  return AttackPlayer.get() != &hunter || CommonData::ReviveTime - ReviveTime >= GraceSeconds;
}

void BaseHole::ShowAlive(bool alive) {
  if (SceneObject* opening = TrHole.get()) opening->SetActive(alive);
  if (SceneObject* effect = Effect.get()) effect->SetActive(alive);
}

void BaseHole::Dead() {
  ShowAlive(false);
  IsDead = true;
  if (CommonData::GameMode == 3) {
    const auto& holes = PlayerPool::PlayerBuffer;
    FallOrder = 1 + static_cast<int>(
                        std::count_if(holes.begin(), holes.end(), [this](const engine::Ref<BaseHole>& h) {
                          return h && h.get() != this && h->FallOrder > 0;
                        }));
    return;
  }
  engine::Ref<BaseHole> self(this);
  SE::StartTimer(&object(), 6, [self](float remaining) {
    BaseHole* hole = self.get();
    if (!hole || remaining > 0 || !CommonData::GameStart) return;
    hole->ShowAlive(true);
    hole->ReviveTime = CommonData::ReviveTime;
    hole->IsDead = false;
  });
}

}  // namespace sinkhole
