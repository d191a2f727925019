/*
 * Builds the playing field under one SceneMgr and switches it between the menu's stage, a level
 * track and the arena city. A level runs by direct calls: ChangeGkLevel lays out the track,
 * GuanKaPlay puts a fresh hole on it and LeaveLevel returns to the stage. An arena match runs on
 * bus events, which spawn the holes, start play and clear up. The camera rig hangs under the hole
 * it follows, so leaving a level or a match first moves it back to SceneCanvas. Run state is
 * shared with the other rules through the flags in CommonData.
 */
#include "game/match/scene_mgr.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/notice.h"
#include "engine/platform/random.h"
#include "engine/scene/camera.h"
#include "engine/scene/hole_opening.h"
#include "engine/tween/tween.h"
#include "framework/core/event.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/resources/sresources.h"
#include "game/holes/base_hole.h"
#include "game/holes/follow_camera.h"
#include "game/holes/player.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_map_tool.h"
#include "game/level/gk_player.h"
#include "game/state/common_data.h"
#include "game/world/scene_tools.h"
#include "presentation/effects/s_camera_transparent.h"
#include "presentation/widgets/widget_access.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

void PhysicSetting::Init() {
  engine::PhysicsWorld& physics = engine::World::Current().physics();
  physics.SetGravity({0, -100, 0});
  // Layers 10 to 29 ignore layer 0 and one another. The inner loop starts at l + 1, so each of the
  // 190 pairs is set once, and a layer's collisions with itself are left as they were.
  for (int l = 10; l <= 29; ++l) {
    physics.IgnoreLayerCollision(0, l, true);
    for (int m = l + 1; m <= 29; ++m) physics.IgnoreLayerCollision(l, m, true);
  }
}

namespace {
// A failed load is logged and comes back as null, so callers test the result or the Ref they keep
// it in.
SceneObject* Load(const std::string& path, SceneObject* parent) {
  auto tmpl = vorn::SResources::Load<engine::Template>(path);
  SceneObject* o = SE::CreateLocalChildByTemplate(parent, tmpl);
  if (!o) vorn::Log::Error("SceneMgr: cannot load ", path);
  return o;
}
}  // namespace

void SceneMgr::OnCreate() {
  SceneSingleton::OnCreate();
  // An instance that did not become the singleton stops here; going on would build a second field
  // and answer each event twice.
  if (_instance.get() != this) return;
  PhysicSetting::Init();
  SceneCanvas = Load("Prefabs/SceneCanvas", &object());
  LevelObj = Load("Prefabs/Levels/Level_1", SceneCanvas.get());
  // Built active so that it registers its buildings, then put away until a match.
  if (SceneObject* city = LevelObj.get()) city->SetActive(false);
  MapObj = Load("Prefabs/Maps/Map_1", SceneCanvas.get());
  // Stays null when the map did not load, which LevelPlayable later reports to the player.
  if (SceneObject* map = MapObj.get()) MapTool = map->GetComponent<GKMapTool>();
  TrStage = SE::FindChildByName(SceneCanvas.get(), "TrStage");
  TrRandomPositions = SE::FindChildByName(SceneCanvas.get(), "Tr_RandomPositions");
  TrHole = SE::FindChildByName(SceneCanvas.get(), "TrHole");
  FollowCameraRig = object().GetComponentInChildren<FollowCamera>(true);
  PlayerPool::TrParent = SceneCanvas;

  vorn::EventControl::AddListener(this, EventMesg::Game_Ready, vorn::Handler(this, &SceneMgr::OnGameReady));
  vorn::EventControl::AddListener(this, EventMesg::Game_Start, vorn::Handler(this, &SceneMgr::OnGameStart));
  vorn::EventControl::AddListener(this, EventMesg::Game_Over, vorn::Handler(this, &SceneMgr::OnGameOver));
  vorn::EventControl::AddListener(this, EventMesg::Game_GoToMenu, vorn::Handler(this, &SceneMgr::OnGoToMenu));
  vorn::EventControl::AddListener(this, EventMesg::Game_HoleUpLevel, vorn::Handler(this, &SceneMgr::OnHoleUp));
  vorn::EventControl::AddListener(this, EventMesg::Game_ChangeBig, vorn::Handler(this, &SceneMgr::OnLevelHoleGrew));
  // The repeating timer holds a Ref, so a tick after this object is gone does nothing.
  const engine::Ref<SceneMgr> self(this);
  SE::InvokeRepeating(&object(), 0, 0.1f, [self] {
    if (SceneMgr* mgr = self.get()) mgr->RefreshCrown();
  });
  // Comes last because it works through MapTool, FollowCameraRig and TrHole, and silently skips
  // whichever is not yet found.
  ChangeGkLevel(CommonData::UserData.Level);
}

void SceneMgr::OnStart() { ChangeSkin(CommonData::UserData.CurSkinId); }

void SceneMgr::OnDestroy() { vorn::EventControl::RemvoeListener(this); }

void SceneMgr::Init() {
  if (FollowCamera* rig = FollowCameraRig.get()) rig->SetDefault();
}

// Lays the level out without starting it: the menu's hole stays in view until GuanKaPlay hides it.
void SceneMgr::ChangeGkLevel(int level) {
  if (GKMapTool* tool = MapTool.get()) tool->SetLevel(level);
  if (FollowCamera* rig = FollowCameraRig.get()) rig->SetDefault();
  if (SceneObject* hole = TrHole.get()) hole->SetActive(true);
}

bool SceneMgr::LevelPlayable() const {
  const GKMapTool* tool = MapTool.get();
  if (tool && tool->MissingPieces.empty()) return true;
  std::string missing = tool ? "" : "Prefabs/Maps/Map_1";
  if (tool) {
    // Names each piece once, however often the track lacks it: a, b, a gives "a, b".
    for (const std::string& piece : tool->MissingPieces) {
      if (missing.find(piece) == std::string::npos) missing += (missing.empty() ? "" : ", ") + piece;
    }
  }
  engine::TellPlayer(
      {{"这一关无法开始：关卡的一部分无法加载。你的进度没有改变。",
        "This level cannot be played: part of it could not be loaded. Your progress is unchanged.",
        "このレベルは遊べません：一部を読み込めませんでした。進行状況は変わっていません。"},
       "Level " + std::to_string(CommonData::UserData.Level) + ": " + missing + " could not be loaded."});
  return false;
}

bool SceneMgr::GuanKaPlay() {
  // Tested before anything is changed, so a refused level leaves the flags, the old hole and the
  // camera as they were.
  if (!LevelPlayable()) return false;
  // Play is only prepared here; GameStart has to be set afterwards, as LevelRun::Begin does.
  CommonData::GameStart = false;
  CommonData::IsPause = false;
  if (GKPlayer* old = gkPlayer.get()) {
    old->object().Destroy();
    gkPlayer.reset();
  }
  gkPlayer = PlayerPool::LoadGkPlayer(CommonData::UserData.CurSkinId);
  if (FollowCamera* rig = FollowCameraRig.get(); rig && gkPlayer) rig->SetParent(&gkPlayer->object());
  if (SceneObject* hole = TrHole.get()) hole->SetActive(false);
  return true;
}

void SceneMgr::LeaveLevel() {
  // Must come before the hole is destroyed: it takes the camera rig off the hole, which would
  // otherwise take the rig with it.
  OnGameOver();
  if (GKPlayer* old = gkPlayer.get()) old->object().Destroy();
  gkPlayer.reset();
  ChangeGkLevel(CommonData::UserData.Level);
}

void SceneMgr::ChangeSkin(int tmpSkinId) {
  // The skin hangs under SkinHole, so destroying that removes both. The Refs are cleared before
  // the table is read, so an unknown id leaves no skin at all.
  if (SceneObject* old = SkinHole.get()) old->Destroy();
  SkinHole.reset();
  SkinObj.reset();
  // Column 1 of the row names the hole prefab and is required; column 2, the rim colour, is
  // optional.
  const auto* row = ConfigMgr::SkinRow(tmpSkinId);
  if (!row || row->size() < 2) {
    vorn::Log::Error("no skin table row for skin ", tmpSkinId);
    return;
  }
  vorn::Log::Debug("holeStr: ", (*row)[1]);
  SkinHole = Load("Prefabs/Holes/" + (*row)[1], TrHole.get());
  if (SceneObject* opening = SE::FindChildByName(SkinHole.get(), "BlackHole"); opening && row->size() > 2) {
    if (auto* hole = opening->GetComponent<engine::HoleOpening>()) hole->rimColor = SE::ConvertToColor((*row)[2]);
  }
  SkinObj = Load("Prefabs/Skins/skin_" + std::to_string(tmpSkinId), SkinHole.get());
  if (SceneObject* skin = SkinObj.get()) {
    if (SceneObject* ring = SE::FindChildByName(skin, "CurExpImage")) ring->SetActive(false);
    if (SceneObject* rotate = SE::FindChildByName(skin, "Tr_Rotate")) rotate->transform().SetLocalEulerAngles({0, 0, 0});
  }
}

void SceneMgr::OpenSkinPanel(bool state) {
  if (FollowCamera* rig = FollowCameraRig.get()) rig->SkinSetting(state);
  SceneObject* hole = TrHole.get();
  SceneObject* stage = TrStage.get();
  if (hole) engine::tween::LocalMove(*hole, {0, state ? 1.1f : 0.0f, 0}, 0.3f).SetEase(engine::Ease::Linear);
  if (!stage) return;
  // The stage belongs to the shop: below the ground it would still be seen
  // through a hole's opening, so it is only there while the shop is.
  engine::tween::Kill(*stage);
  // Shown before the lift so that its rise is seen. On closing it stays active for the 0.3 seconds
  // of the descent and is hidden when that completes.
  if (state) stage->SetActive(true);
  auto lift = engine::tween::LocalMove(*stage, {0, state ? 0.0f : -1.2f, 0}, 0.3f);
  lift.SetEase(engine::Ease::Linear);
  if (!state) {
    lift.OnComplete([ref = engine::Ref<SceneObject>(stage)] {
      if (SceneObject* s = ref.get()) s->SetActive(false);
    });
  }
}

void SceneMgr::OnGameOver() {
  FollowCamera::ActiveCameraGrey(false);
  if (FollowCamera* rig = FollowCameraRig.get()) rig->object().SetParent(SceneCanvas.get(), true);
  CommonData::GameStart = false;
  CommonData::IsPause = false;
}

namespace {
// Gives one text per argument, in order, so that the count and the player's first place hold.
// any_cast matches exact types: a std::string or a non-null const char* is taken, and anything
// else becomes an empty text.
std::vector<std::string> RoleTexts(const vorn::EventArgs& args) {
  std::vector<std::string> texts;
  for (const std::any& a : args) {
    if (const auto* s = std::any_cast<std::string>(&a)) {
      texts.push_back(*s);
    } else if (const auto* c = std::any_cast<const char*>(&a); c && *c) {
      texts.emplace_back(*c);
    } else {
      texts.emplace_back();  // refused, with its error line, by the loader
    }
  }
  return texts;
}
}  // namespace

void SceneMgr::OnGameReady(const vorn::EventArgs& args) {
  const std::vector<std::string> texts = RoleTexts(args);
  const size_t n = texts.size();
  vorn::Log::Debug("GameReady: ", n, " role texts");
  // The number of holes picks the mode: 0 or 1 gives 2, exactly 7 gives 1, and 20 or more gives 3.
  // Any other count, such as 12, leaves GameMode as it was.
  if (n <= 1) {
    CommonData::GameMode = 2;
  } else if (n == 7) {
    CommonData::GameMode = 1;
  } else if (n >= 20) {
    CommonData::GameMode = 3;
  }
  SceneObject* group = TrRandomPositions.get();
  if (n == 0 || !group || group->childCount() == 0) {
    vorn::Log::Error("GameReady: no role text or no spawn point; no hole is loaded");
    return;
  }
  ShowArena(true);
  // The group is moved first because the points are its children: the world positions read next
  // already include the move.
  group->transform().SetPosition(SceneTools::GetPlayerGeneratePosition());
  _tmpPositions.clear();
  for (SceneObject* point : group->children()) _tmpPositions.push_back(point->transform().position());
  // The player draws a point before the rivals do, so a shortage of points falls on the rivals.
  Player* player = PlayerPool::LoadPlayer(GetRandomPosition(), texts[0]);
  FollowCamera* rig = FollowCameraRig.get();
  if (player && rig) {
    rig->SetParent(&player->object());
    rig->SetPlay();
  }
  if (SceneObject* hole = TrHole.get()) hole->SetActive(false);
  // The first text was the player's; of 7 texts, 6 go to rivals.
  if (n >= 2) LoadRivals({texts.begin() + 1, texts.end()});
}

// Each rival needs a spawn point of its own: texts beyond the points left
// are refused rather than read past the list; a broken text takes none.
void SceneMgr::LoadRivals(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (_tmpPositions.empty()) {
      vorn::Log::Error("role text '", text, "' refused: no spawn point left");
      continue;
    }
    // Texts go in one at a time so that the check above sees the points left after each rival.
    PlayerPool::LoadRobots(CommonData::GameMode, {text}, [this] { return GetRandomPosition(); });
  }
}

// Draws without putting back: each point taken leaves the list, so no two holes in a match share
// one. An empty list gives the world origin.
engine::Vec3 SceneMgr::GetRandomPosition() {
  if (_tmpPositions.empty()) return {0, 0, 0};
  const int index = engine::Random::Range(0, static_cast<int>(_tmpPositions.size()));
  const engine::Vec3 point = _tmpPositions[static_cast<size_t>(index)];
  _tmpPositions.erase(_tmpPositions.begin() + index);
  return point;
}

void SceneMgr::OnGameStart(const vorn::EventArgs& /*args*/) {
  vorn::Log::Info(" --- GameStart --- ");
  CommonData::GameStart = true;
}

void SceneMgr::OnGoToMenu(const vorn::EventArgs& /*args*/) {
  if (SceneObject* hole = TrHole.get()) hole->SetActive(true);
  FollowCamera::ActiveCameraGrey(false);
  if (FollowCamera* rig = FollowCameraRig.get()) {
    // Still on the player's hole if no "GameOver" came first: it must not go with it.
    rig->object().SetParent(SceneCanvas.get(), true);
    rig->SetDefault();
  }
  object().world().LoadScene(SceneName);
  PlayerPool::Clear();
  // Leaving the arena also replaces the city the match has used and brings the level track back.
  ShowArena(false);
}

void SceneMgr::OnHoleUp(const vorn::EventArgs& args) {
  // The level must be an int in the first argument; an empty list or another type leaves the
  // camera alone.
  const int* level = args.empty() ? nullptr : std::any_cast<int>(&args[0]);
  FollowCamera* rig = FollowCameraRig.get();
  if (level && rig) rig->Change(*level);
}

void SceneMgr::OnLevelHoleGrew() {
  FollowCamera* rig = FollowCameraRig.get();
  GKPlayer* hole = gkPlayer.get();
  // Acts only while the camera follows the level hole, so growth there cannot move a camera that
  // is on an arena hole.
  if (rig && hole && rig->Target.get() == &hole->object()) rig->PullBack(hole->BigCnt, GKPlayer::kGrowSeconds);
}

void SceneMgr::ShowArena(bool arena) {
  // A repeated call changes nothing, so the city is not rebuilt twice.
  if (arena == inArena_) return;
  inArena_ = arena;
  // The first match finds cityUsed_ false and sets it. Going back then rebuilds the city, which
  // clears the flag, and the line after next puts the new city away. The loading is thus done on
  // the way out, and the next match finds a whole city waiting.
  if (!arena && cityUsed_) RebuildCity();
  cityUsed_ = cityUsed_ || arena;
  if (SceneObject* city = LevelObj.get()) city->SetActive(arena);
  if (SceneObject* map = MapObj.get()) map->SetActive(!arena);
  CutTowersOpen(arena);
  if (GKPlayer* level = gkPlayer.get()) level->object().SetActive(!arena);
}

// The city's towers are tall and near the camera: faded whole, one in the
// way would veil a third of the screen. In the arena what is in the way is
// cut open about the hole instead and keeps its look elsewhere.
void SceneMgr::CutTowersOpen(bool arena) {
  FollowCamera* rig = FollowCameraRig.get();
  engine::Camera* camera = rig ? rig->SceneCamera() : nullptr;
  auto* fader = camera ? camera->object().GetComponent<SCameraTransparent>() : nullptr;
  if (!fader) return;
  // Off and on again: what is faded one way gets its look back first.
  fader->SetEnabled(false);
  fader->CutWindow = arena;
  fader->SetEnabled(true);
}

// A match eats the city; the next one gets it whole again.
void SceneMgr::RebuildCity() {
  cityUsed_ = false;
  if (SceneObject* old = LevelObj.get()) old->Destroy();
  // If this load fails LevelObj is null, and ShowArena skips it.
  LevelObj = Load("Prefabs/Levels/Level_1", SceneCanvas.get());
}

void SceneMgr::RefreshCrown() {
  if (!CommonData::GameStart || CommonData::GameMode == 2) return;
  const auto& holes = PlayerPool::GetSortPlayers();
  for (size_t i = 0; i < holes.size(); ++i) {
    // Sets every hole on each pass, not just the leader, so the crown leaves the old leader when
    // the order changes.
    if (BaseHole* hole = holes[i].get()) hole->ActiveHuangguan(i == 0);
  }
}

}  // namespace sinkhole
