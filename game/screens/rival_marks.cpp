#include "game/screens/rival_marks.h"

#include <algorithm>
#include <string>

#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/screens/screen_util.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace SE = vorn::SceneExtend;

namespace {
std::string NameAndLevel(const BaseHole& hole) { return hole.RoleName + " " + LevelText(hole.RoleLevel); }

// The radius of the hole's opening on screen, in canvas units.
float ReachOnScreen(const engine::Camera& camera, const BaseHole& hole, float pixelsPerUnit) {
  const Vec3 at = hole.transform().position();
  const float edge = camera.WorldToScreenPoint(at + Vec3(hole.HoleRadius / 2, 0, 0)).x;
  return std::fabs(edge - camera.WorldToScreenPoint(at).x) / pixelsPerUnit;
}
}  // namespace

engine::Color RivalMarks::PillOf(Threat threat) {
  switch (threat) {
    case Threat::Hunter:
      return {0.88f, 0.19f, 0.19f, 0.9f};
    case Threat::Prey:
      return {0.18f, 0.62f, 0.27f, 0.9f};
    case Threat::Even:
      break;
  }
  return {0.13f, 0.15f, 0.16f, 0.72f};
}

RivalMarks::Threat RivalMarks::ThreatOf(int rivalLevel, int level) {
  if (rivalLevel > level) return Threat::Hunter;
  return rivalLevel < level ? Threat::Prey : Threat::Even;
}

RivalMarks::RivalMarks(SceneObject* parent)
    : parent_(parent),
      arrowTemplate_(vorn::SResources::Load<engine::Template>(kArrowPath)),
      tagTemplate_(vorn::SResources::Load<engine::Template>(kTagPath)) {}

SceneObject* RivalMarks::Take(std::vector<engine::Ref<SceneObject>>& pool, size_t index,
                              const std::shared_ptr<const engine::Template>& tmpl) {
  while (pool.size() <= index) pool.emplace_back(SE::CreateLocalChildByTemplate(parent_.get(), tmpl));
  SceneObject* o = pool[index].get();
  WriteActive(o, true);
  return o;
}

void RivalMarks::HideAll() {
  for (auto* pool : {&arrows_, &tags_}) {
    for (const auto& o : *pool) WriteActive(o.get(), false);
  }
  marks_.clear();
  rivals_.clear();
  drawn_.clear();
}

void RivalMarks::Refresh(const std::vector<IndicatorLayout::Box>& cards, float topEdge, Mode mode) {
  SceneObject* parent = parent_.get();
  Player* player = PlayerPool::Player();
  const engine::Camera* camera = BaseHole::SceneCamera();
  const engine::RectTransform* rect = SE::GetRectTransform(parent);
  engine::Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
  if (!player || !camera || !canvas) return HideAll();
  const float scale = std::max(canvas->scaleFactor(), 1e-3f);
  IndicatorLayout layout(canvas->size(), topEdge);
  layout.SetLabelled(kLabelled);
  for (const IndicatorLayout::Box& card : cards) layout.AddCard(card);
  const bool playing = mode == Mode::Playing;
  if (playing) {
    player->UpdateScreenIndicator();
    const float reach = ReachOnScreen(*camera, *player, scale);
    layout.AddCard({Vec2(player->ScreenPosition) / scale, Vec2(reach)});
  }

  rivals_.clear();
  std::vector<IndicatorLayout::Rival> rivals;
  const Vec3 from = player->transform().position();
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    BaseHole* h = ref.get();
    if (!h || h == player || h->IsDead) continue;
    h->UpdateScreenIndicator();
    if (!playing && !h->IsInScreen) continue;
    IndicatorLayout::Rival r;
    r.inSight = h->IsInScreen;
    r.screen = r.inSight ? Vec2(h->ScreenPosition) / scale : Vec2(h->ScreenPosition);
    r.reach = r.inSight ? ReachOnScreen(*camera, *h, scale) : 0;
    r.distance = glm::distance(h->transform().position(), from);
    rivals.push_back(r);
    rivals_.emplace_back(h);
  }
  marks_ = layout.Place(rivals);

  size_t arrows = 0, tags = 0;
  drawn_.assign(marks_.size(), nullptr);
  for (size_t i = 0; i < marks_.size(); ++i) {
    const IndicatorLayout::Mark& m = marks_[i];
    const BaseHole& hole = *rivals_[i];
    const engine::Color pill = PillOf(playing ? ThreatOf(hole.RoleLevel, player->RoleLevel) : Threat::Even);
    SceneObject* o = nullptr;
    if (m.look == IndicatorLayout::Look::Tag) {
      if ((o = Take(tags_, tags++, tagTemplate_))) DrawTag(*o, hole, m, pill);
    } else if (m.look == IndicatorLayout::Look::Labelled || m.look == IndicatorLayout::Look::Bare) {
      if ((o = Take(arrows_, arrows++, arrowTemplate_))) DrawArrow(*o, hole, m, pill);
    }
    drawn_[i] = o;
  }
  for (size_t i = arrows; i < arrows_.size(); ++i) WriteActive(arrows_[i].get(), false);
  for (size_t i = tags; i < tags_.size(); ++i) WriteActive(tags_[i].get(), false);
}

void RivalMarks::DrawArrow(SceneObject& arrow, const BaseHole& hole, const IndicatorLayout::Mark& m,
                           const engine::Color& pill) {
  const bool labelled = m.look == IndicatorLayout::Look::Labelled;
  if (auto* r = SE::GetRectTransform(&arrow)) r->SetAnchoredPosition(m.at);
  if (SceneObject* pointer = arrow.FindChild("Arrow")) {
    pointer->transform().SetLocalEulerAngles({0, 0, -hole.ScreenEulerAngles});
    pointer->transform().SetLocalScale(labelled ? 1.0f : 0.8f);
    WriteColor(pointer, hole.SkinColor);
  }
  for (const char* part : {"Back", "Name"}) {
    SceneObject* o = arrow.FindChild(part);
    WriteActive(o, labelled);
    if (auto* r = labelled ? SE::GetRectTransform(o) : nullptr) {
      r->SetAnchoredPosition({m.labelShift, -IndicatorLayout::kLabelBelow});
    }
  }
  if (labelled) {
    WriteChildText(&arrow, "Name", NameAndLevel(hole));
    WriteChildColor(&arrow, "Back", pill);
  }
  SceneObject* badge = arrow.FindChild("Badge");
  WriteActive(badge, m.joined > 0);
  if (m.joined > 0) WriteChildText(badge, "Joined", "+" + std::to_string(m.joined));
}

void RivalMarks::DrawTag(SceneObject& tag, const BaseHole& hole, const IndicatorLayout::Mark& m,
                         const engine::Color& pill) {
  if (auto* r = SE::GetRectTransform(&tag)) r->SetAnchoredPosition(m.at);
  WriteChildText(&tag, "Name", NameAndLevel(hole));
  WriteChildColor(&tag, "Back", pill);
}

}  // namespace sinkhole
