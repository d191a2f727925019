#include "game/flow/game_components.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/ui_components.h"
#include "engine/video/video_player.h"
#include "framework/core/screen_log.h"
#include "framework/ui/ui_framework_components.h"
#include "game/flow/game_start.h"
#include "game/holes/follow_camera.h"
#include "game/holes/role_trigger.h"
#include "game/holes/skin_effect.h"
#include "game/level/gk_building.h"
#include "game/level/gk_map_tool.h"
#include "game/level/paizi.h"
#include "game/world/base_building.h"
#include "game/world/building_anim.h"
#include "game/world/role_components.h"
#include "game/world/scene_tools.h"
#include "presentation/language/language_mgr.h"
#include "presentation/language/mul_language.h"
#include "presentation/presentation_components.h"
#include "presentation/ui_anim/button_anim.h"
#include "presentation/ui_anim/coin_screen_anim.h"

namespace sinkhole {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterGameComponents() {
  engine::RegisterEngineComponents();
  engine::RegisterUiComponents();
  engine::RegisterVideoComponents();
  vorn::RegisterUiFrameworkComponents();
  vorn::RegisterCoreComponents();
  RegisterPresentationComponents();
  ComponentRegistry::Register<GameStart>("GameStart");
  RegisterRoleComponents();
  ComponentRegistry::Register<FollowCamera>("FollowCamera", [](FollowCamera& c, FieldReader& f) {
    f.ReadComponent("SceneCamera", c.sceneCamera);
  });
  ComponentRegistry::Register<GKMapTool>("GKMapTool", [](GKMapTool& m, FieldReader& f) {
    f.Read("TerrainColors", m.TerrainColors);
    f.Read("ImgColors", m.ImgColors);
    f.ReadObject("LeftImg", m.LeftObject);
    f.ReadObject("RightImg", m.RightObject);
  });
  ComponentRegistry::Register<Paizi>("Paizi", [](Paizi& p, FieldReader& f) { f.Read("MaxScore", p.MaxScore); });
  ComponentRegistry::Register<EndPoint>("EndPoint");
  ComponentRegistry::Register<GKBuilding>("GKBuilding");
  ComponentRegistry::Register<CubParent>("CubParent", [](CubParent& c, FieldReader& f) {
    f.Read("Count", c.Count);
    f.Read("PType", c.PType);
  });
  ComponentRegistry::Register<CubeCell>("CubeCell", [](CubeCell& c, FieldReader& f) { f.Read("Count", c.Count); });
  ComponentRegistry::Register<RoleTrigger>("RoleTrigger");
  ComponentRegistry::Register<BaseBuilding>("BaseBuilding");
  ComponentRegistry::Register<SceneTools>("SceneTools", [](SceneTools& t, FieldReader& f) {
    f.ReadObject("TrBuildings", t.TrBuildings);
    f.ReadObject("TrPeople", t.TrPeople);
  });
  ComponentRegistry::Register<BuildingAnim>("BuildingAnim", [](BuildingAnim& a, FieldReader& f) {
    f.Read("UpOffset", a.UpOffset);
    f.Read("DownOffset", a.DownOffset);
  });
  ComponentRegistry::Register<SkinEffect>("SkinEffect", [](SkinEffect& e, FieldReader& f) { f.Read("Sprite", e.Sprite); });
  ComponentRegistry::Register<UiLanguage>("UiLanguage");
  ComponentRegistry::Register<SFontReplace>("SFontReplace", [](SFontReplace& s, FieldReader& f) { f.Read("TmpFont", s.TmpFont); });
  ComponentRegistry::Register<MulLanguage>("MulLanguage", [](MulLanguage& m, FieldReader& f) {
    f.Read("ChText", m.ChText);
    f.Read("EnText", m.EnText);
    f.Read("JapanText", m.JapanText);
  });
  ComponentRegistry::Register<CoinScreenAnim>("CoinScreenAnim", [](CoinScreenAnim& c, FieldReader& f) {
    f.ReadObject("TrTarget", c.TrTarget);
    f.Read("_offsetX", c._offsetX);
    f.Read("_offsetY", c._offsetY);
  });
  const auto readButtonAnim = [](ButtonPressShift& b, FieldReader& f) {
    f.ReadObject("MoveImg", b.MoveImg);
    f.Read("TargetPosition", b.TargetPosition);
  };
  ComponentRegistry::Register<ButtonAnim>("ButtonAnim", readButtonAnim);
  ComponentRegistry::Register<vorn::ButtonAnim>("VornEngine.ButtonAnim", readButtonAnim);
}

}  // namespace sinkhole
