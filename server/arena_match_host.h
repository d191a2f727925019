#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/arena/arena_kind.h"
#include "server/match_host.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace sinkhole {
class BaseBuilding;
class BaseHole;
}  // namespace sinkhole

namespace sinkhole::server {

// An arena match played by the game's own rules, headless, in the match
// process: the director, the holes, the rivals and the city, stepped a frame
// at a time. The people hold the first seats: seat 0 is the match's player
// hole, the other people's are rivals that think nothing themselves; bots
// fill the rest. A person's hole goes where their stick points at the speed
// its level allows, and nowhere else; swallows, scores and coins are the
// rules' alone. A person who goes leaves their hole to the arena's bot (the
// player's) or to the rival's own steering, until they take it back.
class ArenaMatchHost final : public MatchHost {
 public:
  explicit ArenaMatchHost(const MatchSetup& setup);
  ~ArenaMatchHost() override;
  ArenaMatchHost(const ArenaMatchHost&) = delete;
  ArenaMatchHost& operator=(const ArenaMatchHost&) = delete;

  // Whether the city and every seat's hole loaded; a host that did not is no match.
  bool Ready() const { return ready_; }

  MatchPlan Plan() const override { return plan_; }
  void Step(std::span<const online::Stick> sticks, std::vector<online::Event>& events) override;
  online::WorldState State() const override;
  std::optional<online::ResultReason> Over() const override;
  void Finish() override;
  std::vector<online::Placing> Ranking() const override;
  void SeatLeft(int seat) override;
  void SeatBack(int seat) override;

  // A stick held at rest moves nothing; any push moves at the hole's speed
  // along its direction, as the stick on the play screen does.
  static engine::Vec3 HeadingOf(const online::Stick& stick);

 private:
  struct SeatHole {
    engine::Ref<BaseHole> hole;
    bool person = false;
    bool dead = false;  // as last seen, to tell a swallow
    int level = 1;
  };

  bool Boot(const MatchSetup& setup);
  std::vector<std::string> RoleTexts(const MatchSetup& setup);
  void TellChanges(std::vector<online::Event>& events);
  int SeatOf(const BaseHole* hole) const;

  std::unique_ptr<engine::World> world_;
  online::MatchKind kind_;
  ArenaKind arenaKind_;  // the same kind, as the rules call it
  MatchPlan plan_;
  std::vector<SeatHole> seats_;
  std::vector<engine::Ref<BaseBuilding>> city_;  // by building id
  engine::Ref<engine::SceneObject> seatBot_;      // plays the player hole while its person is away
  bool ready_ = false;
  bool finished_ = false;
};

}  // namespace sinkhole::server
