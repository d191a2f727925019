#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset.h"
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

  // Under `parent`, a rectangle as large as the screen.
  explicit RivalMarks(engine::SceneObject* parent);

  // Out of the match the player watches another hole: the arrows would
  // point from where the player's hole fell, and it is no one's prey.
  enum class Mode { Playing, Watching };

  // Lays the marks out afresh from where the holes are now. `cards` are
  // what the marks keep off, in canvas units from the screen's middle;
  // `topEdge` is where the arrows along the top run. Watching, only the
  // rivals in sight are marked, on plain pills.
  void Refresh(const std::vector<IndicatorLayout::Box>& cards, float topEdge, Mode mode);
  void HideAll();

  // The marks placed by the last refresh, in the registry's order of the
  // rivals (tests read what was drawn from them).
  const std::vector<IndicatorLayout::Mark>& marks() const { return marks_; }
  const std::vector<engine::Ref<BaseHole>>& rivals() const { return rivals_; }
  // The tag or arrow drawn for each mark; none for a rival counted by another's arrow.
  const std::vector<engine::Ref<engine::SceneObject>>& drawn() const { return drawn_; }

 private:
  engine::SceneObject* Take(std::vector<engine::Ref<engine::SceneObject>>& pool, size_t index,
                            const std::shared_ptr<const engine::Template>& tmpl);
  void DrawArrow(engine::SceneObject& arrow, const BaseHole& hole, const IndicatorLayout::Mark& mark,
                 const engine::Color& pill);
  void DrawTag(engine::SceneObject& tag, const BaseHole& hole, const IndicatorLayout::Mark& mark,
               const engine::Color& pill);

  engine::Ref<engine::SceneObject> parent_;
  std::shared_ptr<const engine::Template> arrowTemplate_, tagTemplate_;
  std::vector<engine::Ref<engine::SceneObject>> arrows_, tags_;
  std::vector<IndicatorLayout::Mark> marks_;
  std::vector<engine::Ref<BaseHole>> rivals_;
  std::vector<engine::Ref<engine::SceneObject>> drawn_;
};

}  // namespace sinkhole
