#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/screens/indicator_layout.h"

namespace sinkhole {

class BaseHole;

// The play screen's marks of the rivals, laid out by IndicatorLayout: a name
// tag over each rival in sight, an arrow at the edge towards each one out of
// sight. Each carries the rival's name and level on a pill coloured by who
// can swallow whom: only level decides it.
class RivalMarks {
 public:
  static constexpr const char* kArrowPath = "UI/UIArena/ArenaIndicator";
  static constexpr const char* kTagPath = "UI/UIArena/ArenaNameTag";
  // How many of the nearest rivals out of sight carry their name.
  static constexpr int kLabelled = 6;

  enum class Threat { Hunter, Prey, Even };
  // What `rival` is to a hole of `level`.
  static Threat ThreatOf(int rivalLevel, int level);
  // The pill of a mark: red for a rival that can swallow the player, green
  // for one the player can swallow, dark for one of the same level.
  static engine::Color PillOf(Threat threat);

  // Out of the match the player watches another hole: the arrows would
  // point from where the player's hole fell, and it is no one's prey.
  enum class Mode { Playing, Watching };

  // One mark's pieces. Each lies in the layer of its kind (the children
  // "Arrows", "Pills", "Words", "Badges", "Counts" of the marks' rectangle),
  // so that the picture draws every arrow, then every pill, then the words:
  // like pieces drawn one after another go in one batch.
  struct Pieces {
    engine::Ref<engine::SceneObject> arrow, pill, name, badge, count;
    engine::Vec2 pillAt{0, 0}, nameAt{0, 0}, badgeAt{0, 0}, countAt{0, 0};  // from the mark's middle
  };

  // Under `parent`, a rectangle as large as the screen with the five layers.
  explicit RivalMarks(engine::SceneObject* parent);

  // Lays the marks out afresh from where the holes are now. `cards` are
  // what the marks keep off, in canvas units from the screen's middle;
  // `topEdge` is where the arrows along the top run. Watching, only the
  // rivals in sight are marked, on plain pills.
  void Refresh(const std::vector<IndicatorLayout::Box>& cards, float topEdge, Mode mode);
  void HideAll();

  // The marks placed by the last refresh, in the registry's order of the
  // rivals, and what was drawn for each (nothing for a rival counted by
  // another's arrow): tests read the picture's pieces from them.
  const std::vector<IndicatorLayout::Mark>& marks() const { return marks_; }
  const std::vector<engine::Ref<BaseHole>>& rivals() const { return rivals_; }
  const std::vector<Pieces>& drawn() const { return drawn_; }

 private:
  enum Layer { kArrows, kPills, kWords, kBadges, kCounts, kLayerCount };
  Pieces Make(const std::shared_ptr<const engine::Template>& tmpl);
  Pieces& Take(std::vector<Pieces>& pool, size_t index, const std::shared_ptr<const engine::Template>& tmpl);
  static void Show(const Pieces& p, bool shown);
  void DrawArrow(const Pieces& p, const BaseHole& hole, const IndicatorLayout::Mark& mark,
                 const engine::Color& pill);
  void DrawTag(const Pieces& p, const BaseHole& hole, const IndicatorLayout::Mark& mark,
               const engine::Color& pill);

  std::array<engine::Ref<engine::SceneObject>, kLayerCount> layers_;
  engine::Ref<engine::SceneObject> parent_;
  std::shared_ptr<const engine::Template> arrowTemplate_, tagTemplate_;
  std::vector<Pieces> arrows_, tags_;
  std::vector<IndicatorLayout::Mark> marks_;
  std::vector<engine::Ref<BaseHole>> rivals_;
  std::vector<Pieces> drawn_;
};

}  // namespace sinkhole
