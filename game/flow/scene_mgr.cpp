/*
 * Builds the playing field and moves it between the menu, a level and the skin shop. OnCreate
 * loads the canvas first, since the city, the map and the named anchors all hang under it, and
 * ends by applying the saved level; OnStart then dresses the preview hole. GuanKaPlay swaps that
 * preview for a real player and gives it the camera, and OnGameOver takes the camera back. The
 * parts are held as Refs, so a template that failed to load is logged and its steps are skipped.
 */
#include "game/flow/scene_mgr.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/hole_opening.h"
#include "engine/tween/tween.h"
#include "framework/core/event.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/core/timer.h"
#include "framework/resources/sresources.h"
#include "game/flow/common_data.h"
#include "game/holes/follow_camera.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_map_tool.h"
#include "game/level/gk_player.h"
#include "presentation/widgets/widget_access.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

// Layers 10 to 29 ignore layer 0 and one another. The inner loop starts at l + 1, so each pair is
// set once (10 with 11..29, then 11 with 12..29) and a layer's contact with itself is left as it
// was.
void PhysicSetting::Init() {
  engine::PhysicsWorld& physics = engine::World::Current().physics();
  physics.SetGravity({0, -100, 0});
  for (int l = 10; l <= 29; ++l) {
    physics.IgnoreLayerCollision(0, l, true);
    for (int m = l + 1; m <= 29; ++m) physics.IgnoreLayerCollision(l, m, true);
  }
}

namespace {
// Returns null after logging the path, so callers can store the result in a Ref and test it later.
SceneObject* Load(const std::string& path, SceneObject* parent) {
  auto tmpl = vorn::SResources::Load<engine::Template>(path);
  SceneObject* o = SE::CreateLocalChildByTemplate(parent, tmpl);
  if (!o) vorn::Log::Error("SceneMgr: cannot load ", path);
  return o;
}
}  // namespace

void SceneMgr::OnCreate() {
  SceneSingleton::OnCreate();
  // The base class decides which object is the instance. A second one must stop here, or it would
  // load another field and listen to the same events.
  if (_instance.get() != this) return;
  PhysicSetting::Init();
  SceneCanvas = Load("Prefabs/SceneCanvas", &object());
  LevelObj = Load("Prefabs/Levels/Level_1", SceneCanvas.get());
  // Built active so that it registers its buildings, then put away until a match.
  if (SceneObject* city = LevelObj.get()) city->SetActive(false);
  MapObj = Load("Prefabs/Maps/Map_1", SceneCanvas.get());
  if (SceneObject* map = MapObj.get()) MapTool = map->GetComponent<GKMapTool>();
  // These lookups search below the canvas, so they have to follow its load.
  TrStage = SE::FindChildByName(SceneCanvas.get(), "TrStage");
  TrRandomPositions = SE::FindChildByName(SceneCanvas.get(), "Tr_RandomPositions");
  TrHole = SE::FindChildByName(SceneCanvas.get(), "TrHole");
  FollowCameraRig = object().GetComponentInChildren<FollowCamera>(true);
  // Must be set before GuanKaPlay asks the pool for a player.
  PlayerPool::TrParent = SceneCanvas;

  // The arena's events and its crown refresh join these with the arena match.
  vorn::EventControl::AddListener(this, EventMesg::Game_Over, vorn::Handler(this, &SceneMgr::OnGameOver));
  // Last, because it uses MapTool, FollowCameraRig and TrHole, which are filled in above.
  ChangeGkLevel(CommonData::UserData.Level);
}

void SceneMgr::OnStart() { ChangeSkin(CommonData::UserData.CurSkinId); }

// The listeners are registered under this object, so they go with it; otherwise the bus would
// still hold handlers to a destroyed controller.
void SceneMgr::OnDestroy() { vorn::EventControl::RemvoeListener(this); }

void SceneMgr::Init() {
  if (FollowCamera* rig = FollowCameraRig.get()) rig->SetDefault();
}

// Besides setting the map's level this restores the view before play: the camera at its default
// and the preview hole visible, undoing what GuanKaPlay hid.
void SceneMgr::ChangeGkLevel(int level) {
  if (GKMapTool* tool = MapTool.get()) tool->SetLevel(level);
  if (FollowCamera* rig = FollowCameraRig.get()) rig->SetDefault();
  if (SceneObject* hole = TrHole.get()) hole->SetActive(true);
}

void SceneMgr::GuanKaPlay() {
  CommonData::GameStart = false;
  CommonData::IsPause = false;
  // A replay replaces the player of the last round. The reference is cleared at once, so nothing
  // can reach the old one while the new one loads.
  if (GKPlayer* old = gkPlayer.get()) {
    old->object().Destroy();
    gkPlayer.reset();
  }
  gkPlayer = PlayerPool::LoadGkPlayer(CommonData::UserData.CurSkinId);
  if (FollowCamera* rig = FollowCameraRig.get(); rig && gkPlayer) rig->SetParent(&gkPlayer->object());
  if (SceneObject* hole = TrHole.get()) hole->SetActive(false);
}

// The old hole and both references go first, so an unknown skin id ends with no preview rather
// than a stale one. Column 1 of the row names the hole template and column 2, where present, gives
// the rim colour; id 101 also loads "Prefabs/Skins/skin_101" into the hole.
void SceneMgr::ChangeSkin(int tmpSkinId) {
  if (SceneObject* old = SkinHole.get()) old->Destroy();
  SkinHole.reset();
  SkinObj.reset();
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
  // Shown only after the running move was killed, so that a close still under way cannot hide the
  // stage again at its end.
  if (state) stage->SetActive(true);
  auto lift = engine::tween::LocalMove(*stage, {0, state ? 0.0f : -1.2f, 0}, 0.3f);
  lift.SetEase(engine::Ease::Linear);
  if (!state) {
    // The stage may be destroyed before the move ends, so the callback holds a Ref and not the
    // pointer.
    lift.OnComplete([ref = engine::Ref<SceneObject>(stage)] {
      if (SceneObject* s = ref.get()) s->SetActive(false);
    });
  }
}

void SceneMgr::OnGameOver() {
  FollowCamera::ActiveCameraGrey(false);
  // GuanKaPlay gave the rig to the player's object, which the next round destroys; under the
  // canvas the rig outlives it.
  if (FollowCamera* rig = FollowCameraRig.get()) rig->object().SetParent(SceneCanvas.get(), true);
  CommonData::GameStart = false;
  CommonData::IsPause = false;
}

}  // namespace sinkhole
