/*
 * Builds the arena's holes from role texts and keeps them in one shared list whose order is the
 * ranking. A load checks for room, lets RoleLoader build the object under TrParent, then sets
 * layer and position and appends the hole to PlayerBuffer. The list holds references that go empty
 * when a hole is destroyed, so they are tested before use. Rank queries read the order as
 * GetSortPlayers last left it. The player has to be loaded before the rivals, which look it up
 * when they are created.
 */
#include "game/holes/player_pool.h"

#include <algorithm>
#include <sstream>

#include "engine/assets/asset.h"
#include "engine/scene/hole_opening.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/holes/player.h"
#include "game/holes/robot.h"
#include "game/state/common_data.h"
#include "game/state/layer_mgr.h"

namespace sinkhole {

using engine::Ref;
using engine::SceneObject;
namespace SE = vorn::SceneExtend;

// Only a player's hole is ever put there.
Player* PlayerPool::Player() { return static_cast<sinkhole::Player*>(CityHole::PlayersHole.get()); }

namespace {
// Every field, the empty last one of "a|b|c|d|" included.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, '|')) fields.push_back(field);
  // getline yields nothing after a final '|': "a|b|c|d|" gives four fields, and this adds the
  // fifth, so a role without an effect still passes the RoleFieldCount test.
  if (!text.empty() && text.back() == '|') fields.emplace_back();
  return fields;
}

// Counts only references that still resolve, so a destroyed hole frees its place even before
// GetSortPlayers erases its entry.
size_t LiveHoles() {
  return static_cast<size_t>(std::count_if(PlayerPool::PlayerBuffer.begin(), PlayerPool::PlayerBuffer.end(),
                                           [](const Ref<BaseHole>& h) { return static_cast<bool>(h); }));
}
}  // namespace

// The text and the template are both checked before anything is created, so a refusal there leaves
// no object behind. Registering the hole and giving it a layer and a place is left to the caller.
template <class T>
T* PlayerPool::RoleLoader(const std::string& infoStr) {
  const std::vector<std::string> fields = SplitFields(infoStr);
  if (fields.size() < RoleFieldCount) {
    vorn::Log::Error("role text '", infoStr, "' has ", fields.size(), " of its ", RoleFieldCount,
                     " fields; the hole is not loaded");
    return nullptr;
  }
  auto tmpl = vorn::SResources::Load<engine::Template>("Prefabs/Holes/" + fields[1]);
  if (!tmpl) {
    vorn::Log::Error("role text '", infoStr, "' names no hole template; the hole is not loaded");
    return nullptr;
  }
  SceneObject* role = SE::CreateLocalEmptyChild(TrParent.get(), "Role");
  T* hole = role->AddComponent<T>();
  SceneObject* model = SE::CreateLocalChildByTemplate(role, tmpl);
  if (!model) {
    // The role object and its component already exist by now; without this a hole with no model
    // would stay under TrParent.
    role->Destroy();
    return nullptr;
  }
  hole->TrModel = model;
  hole->RoleTemplate = tmpl;
  hole->RoleName = fields[0];
  // The arguments are not in the order of the text: colour first, then skin template, then effect.
  hole->AddSkin(fields[3], fields[2], fields[4]);
  hole->AddTrigger();
  model->transform().SetLocalScale(hole->HoleRadius);
  return hole;
}

// The template's body is visible only in this source file, so other files can link against just
// these two types.
template Player* PlayerPool::RoleLoader<Player>(const std::string&);
template Robot* PlayerPool::RoleLoader<Robot>(const std::string&);

bool PlayerPool::HasRoom(const std::string& infoStr) {
  if (LiveHoles() < MaxHoles) return true;
  vorn::Log::Error("role text '", infoStr, "' refused: the arena already holds ", MaxHoles, " holes");
  return false;
}

Player* PlayerPool::LoadPlayer(const engine::Vec3& position, const std::string& infoStr) {
  if (!HasRoom(infoStr)) return nullptr;
  sinkhole::Player* player = RoleLoader<sinkhole::Player>(infoStr);
  if (!player) return nullptr;
  // Robot::OnCreate copies this slot into _player; a rival created while it is empty has no player
  // to compare with, and its CatchUp returns false.
  CityHole::PlayersHole = player;
  player->object().SetName("Player");
  // The player always sees where their own opening is, buildings or not.
  if (auto* opening = player->TrHole ? player->TrHole->GetComponent<engine::HoleOpening>() : nullptr) {
    opening->seenThrough = true;
  }
  player->transform().SetPosition(position);
  player->SetLayer(LayerMgr::Player);
  PlayerBuffer.emplace_back(player);
  vorn::Log::Debug("LoadPlayer: ", player->RoleName);
  return player;
}

// Rival i normally gets layer 11 + i; holes already in the registry keep
// theirs, so no two rivals ever share a layer or go above 29.
int PlayerPool::FreeRobotLayer() {
  // Takes the lowest free layer: with 11 and 13 in use it returns 12. The result is -1 once all
  // nineteen are taken.
  for (int layer = LayerMgr::Robot; layer < LayerMgr::Player + MaxHoles; ++layer) {
    const bool taken = std::any_of(PlayerBuffer.begin(), PlayerBuffer.end(), [layer](const Ref<BaseHole>& h) {
      const BaseHole* hole = h.get();
      return hole && hole != Player() && hole->Layer == layer;
    });
    if (!taken) return layer;
  }
  return -1;
}

void PlayerPool::LoadRobots(int /*mode*/, const std::vector<std::string>& infoStrs,
                            const std::function<engine::Vec3()>& getPosition) {
  for (const std::string& info : infoStrs) {
    const int layer = FreeRobotLayer();
    // The layer test stops what HasRoom lets through: with no player loaded, nineteen rivals use
    // up the layers while a twentieth hole still has room. A skipped text does not end the loop.
    if (!HasRoom(info) || layer < 0) continue;
    Robot* robot = RoleLoader<Robot>(info);
    if (!robot) continue;
    // The experience ring is the player's gauge; on nineteen rivals it would
    // be nineteen more canvases to draw, and nobody reads a rival's.
    if (SceneObject* ring = SE::FindChildByName(robot->TrSkin.get(), "CurExpImage")) ring->SetActive(false);
    robot->SetLayer(layer);
    if (getPosition) robot->transform().SetPosition(getPosition());
    // FreeRobotLayer sees only holes in the list, so each rival must be appended before the next
    // pass or two would get the same layer.
    PlayerBuffer.emplace_back(robot);
  }
}

std::vector<Ref<BaseHole>>& PlayerPool::GetSortPlayers() {
  // Empty entries go first, because GetPlayerRank takes the index for the rank and would count
  // them.
  std::erase_if(PlayerBuffer, [](const Ref<BaseHole>& h) { return !h; });
  PlayerSort(PlayerBuffer);
  if (CommonData::GameMode == 3) RoyaleSort(PlayerBuffer);
  return PlayerBuffer;
}

// Whoever outlasts another ranks above it, whatever their scores.
void PlayerPool::RoyaleSort(std::vector<Ref<BaseHole>>& list) {
  // A FallOrder of 0 means still in. Fall orders 0, 1, 0, 2 are partitioned into 0, 0, 1, 2 and
  // end as 0, 0, 2, 1; the partition is stable, so the holes still in keep the score order
  // PlayerSort gave them.
  const auto fall = [](const Ref<BaseHole>& h) { return h ? h->FallOrder : 0; };
  const auto fallen =
      std::stable_partition(list.begin(), list.end(), [&](const Ref<BaseHole>& h) { return fall(h) == 0; });
  std::stable_sort(fallen, list.end(),
                   [&](const Ref<BaseHole>& a, const Ref<BaseHole>& b) { return fall(a) > fall(b); });
}

// This exact exchange pattern decides the order of equal scores.
void PlayerPool::PlayerSort(std::vector<Ref<BaseHole>>& list) {
  // Equal scores can change places: A5, B5, C9 becomes C9, B5, A5, because C is exchanged directly
  // with A. A stable sort would give C, A, B.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const BaseHole* a = list[i].get();
      const BaseHole* b = list[j].get();
      if (a && b && a->Score < b->Score) std::swap(list[i], list[j]);
    }
  }
}

// The rank counts from 0; -1 means there is no player or it is not in the list.
int PlayerPool::GetPlayerRank() {
  const sinkhole::Player* player = Player();
  if (!player) return -1;
  for (size_t i = 0; i < PlayerBuffer.size(); ++i) {
    if (PlayerBuffer[i] == player) return static_cast<int>(i);
  }
  return -1;
}

// Gives the best rival only as of the last sort. The player is recognised by name, so a rival of
// the same name is passed over too.
Robot* PlayerPool::GetFirstRobot() {
  const sinkhole::Player* player = Player();
  for (const Ref<BaseHole>& ref : PlayerBuffer) {
    BaseHole* hole = ref.get();
    if (!hole || (player && hole->RoleName == player->RoleName)) continue;
    if (auto* robot = dynamic_cast<Robot*>(hole)) return robot;
  }
  return nullptr;
}

void PlayerPool::Clear() {
  for (const Ref<BaseHole>& ref : PlayerBuffer) {
    if (BaseHole* hole = ref.get()) hole->object().Destroy();
  }
  PlayerBuffer.clear();
  // With the slot emptied, Player() returns null and GetPlayerRank gives -1 until the next
  // LoadPlayer.
  CityHole::PlayersHole.reset();
}

}  // namespace sinkhole
