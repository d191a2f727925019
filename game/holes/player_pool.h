#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace sinkhole {

class BaseHole;
class GKPlayer;
class Player;
class Robot;

// The registry of holes: the parent of every hole, the slot of the one level
// hole, and the arena's holes in rank order.
class PlayerPool {
 public:
  static inline engine::Ref<engine::SceneObject> TrParent;

  // The arena's holes: the player's first when loaded, then the rivals;
  // sorted by score while a match runs, so its order is the ranking.
  static inline std::vector<engine::Ref<BaseHole>> PlayerBuffer;
  // Hole layers end at 29: the player's on 10 and at most 19 rivals.
  static constexpr int MaxHoles = 20;
  static constexpr int RoleFieldCount = 5;

  // The slot of the level hole, whose type belongs to the level above the
  // holes: these two are defined beside it (game/level/level_hole_slot.cpp).
  static GKPlayer* GkPlayer();
  // Creates the level hole dressed in skin `curSkinId` under TrParent and puts
  // it in the slot; nothing (logged) when the skin has no row in the table.
  static GKPlayer* LoadGkPlayer(int curSkinId);

  static sinkhole::Player* Player();
  // Role text: "name|hole template|skin template|RRGGBB|effect". A broken
  // text, or one more than the registry holds, is refused with an error line.
  static sinkhole::Player* LoadPlayer(const engine::Vec3& position, const std::string& infoStr);
  static void LoadRobots(int mode, const std::vector<std::string>& infoStrs,
                         const std::function<engine::Vec3()>& getPosition = {});
  template <class T>
  static T* RoleLoader(const std::string& infoStr);

  // By score; in a royale the holes still in by score, then the swallowed,
  // the last to fall first.
  static std::vector<engine::Ref<BaseHole>>& GetSortPlayers();
  static void PlayerSort(std::vector<engine::Ref<BaseHole>>& list);
  static void RoyaleSort(std::vector<engine::Ref<BaseHole>>& list);
  static int GetPlayerRank();
  static Robot* GetFirstRobot();
  // Destroys the arena's holes; the level hole stays.
  static void Clear();

 private:
  static int FreeRobotLayer();
  static bool HasRoom(const std::string& infoStr);

  static inline engine::Ref<GKPlayer> gkPlayer_;
  // The player's hole is kept where the city sees it: CityHole::PlayersHole.
};

}  // namespace sinkhole
