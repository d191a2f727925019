/*
 * Draws the rivals' marks from pooled pieces. Refresh gathers what must stay uncovered and the
 * living rivals, has IndicatorLayout place them, then fills a tag or an arrow for each mark and
 * hides the pooled pieces left over. The lists rivals_, marks_ and drawn_ share one index, so they
 * have to be filled and cleared together. A mark's pieces lie in separate layers rather than under
 * one root, so each has to be moved and switched on its own.
 */
#include "game/screens/rival_marks.h"

#include <algorithm>
#include <string>

#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/widgets/screen_util.h"

namespace sinkhole {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace SE = vorn::SceneExtend;

namespace {
std::string NameAndLevel(const BaseHole& hole) { return hole.RoleName + " " + LevelText(hole.RoleLevel); }

// The radius of the hole's opening on screen, in canvas units.
float ReachOnScreen(const engine::Camera& camera, const BaseHole& hole, float pixelsPerUnit) {
  // Projects the hole's middle and a point HoleRadius / 2 beside it, and takes the distance
  // between them across the screen. At 1.5 pixels to a unit, 120 pixels are a reach of 80.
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
      tagTemplate_(vorn::SResources::Load<engine::Template>(kTagPath)) {
  if (!parent) return;
  // In the order of the Layer enum, whose values index layers_.
  const char* names[kLayerCount] = {"Arrows", "Pills", "Words", "Badges", "Counts"};
  for (int i = 0; i < kLayerCount; ++i) layers_[static_cast<size_t>(i)] = FindChild(*parent, names[i]);
}

namespace {
// Moves a piece of a mark into its layer; `at` gets where it lies from the
// mark's middle (`base`: where its old parent lay).
SceneObject* Adopt(SceneObject* piece, SceneObject* layer, Vec2 base, Vec2& at) {
  // With the piece or its layer missing nothing moves, and `at` keeps the value it had.
  if (!piece || !layer) return piece;
  if (const auto* r = SE::GetRectTransform(piece)) at = base + r->anchoredPosition();
  piece->SetParent(layer, false);
  return piece;
}

void Place(SceneObject* piece, Vec2 at) {
  if (auto* r = SE::GetRectTransform(piece)) r->SetAnchoredPosition(at);
}
}  // namespace

RivalMarks::Pieces RivalMarks::Make(const std::shared_ptr<const engine::Template>& tmpl) {
  Pieces p;
  // The arrow stays where the template was made (a tag's root holds nothing drawn).
  SceneObject* root = SE::CreateLocalChildByTemplate(layers_[kArrows].get(), tmpl);
  // Take puts even these empty pieces in the pool, so its loop ends when the template gives
  // nothing.
  if (!root) return p;
  p.arrow = root;
  p.pill = Adopt(root->FindChild("Back"), layers_[kPills].get(), {0, 0}, p.pillAt);
  p.name = Adopt(root->FindChild("Name"), layers_[kWords].get(), {0, 0}, p.nameAt);
  SceneObject* badge = root->FindChild("Badge");
  SceneObject* count = badge ? badge->FindChild("Joined") : nullptr;
  // The badge goes first because it fills badgeAt, the base for the count that lay inside it: a
  // badge at (30, 20) with its count at (0, 2) gives a countAt of (30, 22).
  p.badge = Adopt(badge, layers_[kBadges].get(), {0, 0}, p.badgeAt);
  p.count = Adopt(count, layers_[kCounts].get(), p.badgeAt, p.countAt);
  return p;
}

// Fills the pool up to `index` and hands out that entry. The reference holds only until the pool
// next grows, which is why Refresh copies the pieces into drawn_.
RivalMarks::Pieces& RivalMarks::Take(std::vector<Pieces>& pool, size_t index,
                                     const std::shared_ptr<const engine::Template>& tmpl) {
  while (pool.size() <= index) pool.push_back(Make(tmpl));
  return pool[index];
}

// Showing leaves the badge and the count alone, as DrawArrow decides on them by the number of
// rivals joined. Hiding must switch them off by name: they lie in other layers and do not vanish
// with the arrow.
void RivalMarks::Show(const Pieces& p, bool shown) {
  for (const auto* piece : {&p.arrow, &p.pill, &p.name}) WriteActive(piece->get(), shown);
  if (!shown) {
    WriteActive(p.badge.get(), false);
    WriteActive(p.count.get(), false);
  }
}

// The pooled pieces are kept for the next refresh; the lists are emptied so that readers see no
// marks of an earlier one.
void RivalMarks::HideAll() {
  for (auto* pool : {&arrows_, &tags_}) {
    for (const Pieces& p : *pool) Show(p, false);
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
  // The floor keeps the divisions by the scale below from dividing by zero.
  const float scale = std::max(canvas->scaleFactor(), 1e-3f);
  IndicatorLayout layout(canvas->size(), topEdge);
  layout.SetLabelled(kLabelled);
  for (const IndicatorLayout::Box& card : cards) layout.AddCard(card);
  const bool playing = mode == Mode::Playing;
  // The player's own opening is kept clear only while playing; watching, a mark may lie over that
  // place.
  if (playing) {
    player->UpdateScreenIndicator();
    const float reach = ReachOnScreen(*camera, *player, scale);
    layout.AddCard({Vec2(player->ScreenPosition) / scale, Vec2(reach)});
  }

  // Nothing is written over the leader's crown.
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    const engine::SceneObject* crown = ref ? ref->TrHuangguan.get() : nullptr;
    // The player's own crown counts here too, since this loop does not skip the player.
    if (!crown || !crown->activeInHierarchy()) continue;
    const Vec3 s = camera->WorldToScreenPoint(crown->transform().position());
    // CrownMost is taken as a share of the picture's width, halved for a box and brought to canvas
    // units.
    const float half = BaseHole::CrownMost * camera->pixelSize().x / 2 / scale;
    // Screen points count pixels from a corner, while the layout counts units from the middle. In
    // a picture 1920 wide at scale 1.5, x = 1200 becomes (1200 - 960) / 1.5 = 160. A point without
    // positive depth gets no card.
    if (s.z > 0) layout.AddCard({(Vec2(s) - camera->pixelSize() / 2.0f) / scale, Vec2(half)});
  }

  rivals_.clear();
  std::vector<IndicatorLayout::Rival> rivals;
  const Vec3 from = player->transform().position();
  for (const auto& ref : PlayerPool::PlayerBuffer) {
    BaseHole* h = ref.get();
    if (!h || h == player || h->IsDead) continue;
    h->UpdateScreenIndicator();
    // Watching, a rival out of sight is dropped before the layout, so no arrows are made.
    if (!playing && !h->IsInScreen) continue;
    IndicatorLayout::Rival r;
    r.inSight = h->IsInScreen;
    // In sight this is a position in pixels and needs the scale; out of sight it is a direction,
    // which EdgeOf stretches to the frame by itself.
    r.screen = r.inSight ? Vec2(h->ScreenPosition) / scale : Vec2(h->ScreenPosition);
    r.reach = r.inSight ? ReachOnScreen(*camera, *h, scale) : 0;
    r.distance = glm::distance(h->transform().position(), from);
    rivals.push_back(r);
    // Added in step with `rivals`, so that marks_[i] belongs to rivals_[i].
    rivals_.emplace_back(h);
  }
  marks_ = layout.Place(rivals);

  size_t arrows = 0, tags = 0;
  // Starts with blank pieces, which is what a hidden or grouped rival keeps.
  drawn_.assign(marks_.size(), Pieces{});
  for (size_t i = 0; i < marks_.size(); ++i) {
    const IndicatorLayout::Mark& m = marks_[i];
    const BaseHole& hole = *rivals_[i];
    const engine::Color pill = PillOf(playing ? ThreatOf(hole.RoleLevel, player->RoleLevel) : Threat::Even);
    if (m.look == IndicatorLayout::Look::Tag) {
      // Tags and arrows each count through their own pool, so pieces are reused from the front
      // whichever rival they served last time.
      drawn_[i] = Take(tags_, tags++, tagTemplate_);
      DrawTag(drawn_[i], hole, m, pill);
    } else if (m.look == IndicatorLayout::Look::Labelled || m.look == IndicatorLayout::Look::Bare) {
      drawn_[i] = Take(arrows_, arrows++, arrowTemplate_);
      DrawArrow(drawn_[i], hole, m, pill);
    }
  }
  // With five arrows in the pool and three used, entries 3 and 4 still show an earlier refresh and
  // are switched off here.
  for (size_t i = arrows; i < arrows_.size(); ++i) Show(arrows_[i], false);
  for (size_t i = tags; i < tags_.size(); ++i) Show(tags_[i], false);
}

void RivalMarks::DrawArrow(const Pieces& p, const BaseHole& hole, const IndicatorLayout::Mark& m,
                           const engine::Color& pill) {
  const bool labelled = m.look == IndicatorLayout::Look::Labelled;
  WriteActive(p.arrow.get(), true);
  Place(p.arrow.get(), m.at);
  if (SceneObject* pointer = p.arrow ? p.arrow->FindChild("Arrow") : nullptr) {
    pointer->transform().SetLocalEulerAngles({0, 0, -hole.ScreenEulerAngles});
    pointer->transform().SetLocalScale(labelled ? 1.0f : 0.8f);
    WriteColor(pointer, hole.SkinColor);
  }
  // Written for bare arrows too: the pooled pieces may have carried a name last time.
  WriteActive(p.pill.get(), labelled);
  WriteActive(p.name.get(), labelled);
  if (labelled) {
    // Only the pill and the name slide to stay on screen; the arrow keeps its point on the edge.
    const Vec2 shift(m.labelShift, 0);
    Place(p.pill.get(), m.at + p.pillAt + shift);
    Place(p.name.get(), m.at + p.nameAt + shift);
    WriteText(p.name ? p.name->GetComponent<engine::Text>() : nullptr, NameAndLevel(hole));
    WriteColor(p.pill.get(), pill);
  }
  const bool counts = m.joined > 0;
  WriteActive(p.badge.get(), counts);
  WriteActive(p.count.get(), counts);
  // Past this point the arrow stands for others as well: four rivals joined to it read "+4".
  if (!counts) return;
  Place(p.badge.get(), m.at + p.badgeAt);
  Place(p.count.get(), m.at + p.countAt);
  WriteText(p.count ? p.count->GetComponent<engine::Text>() : nullptr, "+" + std::to_string(m.joined));
}

void RivalMarks::DrawTag(const Pieces& p, const BaseHole& hole, const IndicatorLayout::Mark& m,
                         const engine::Color& pill) {
  // A tag's root is switched on but not moved; the pill and the name are placed by themselves in
  // their layers.
  Show(p, true);
  Place(p.pill.get(), m.at + p.pillAt);
  Place(p.name.get(), m.at + p.nameAt);
  WriteText(p.name ? p.name->GetComponent<engine::Text>() : nullptr, NameAndLevel(hole));
  WriteColor(p.pill.get(), pill);
}

}  // namespace sinkhole
