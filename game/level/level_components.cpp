/*
 * Links the type names used in templates to the level's components and says which stored fields
 * fill which members. It has to run before templates holding these components are instantiated.
 */
#include "game/level/level_components.h"

#include "engine/assets/component_registry.h"
#include "game/level/gk_building.h"
#include "game/level/gk_map_tool.h"
#include "game/level/paizi.h"

namespace sinkhole {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterLevelComponents() {
  ComponentRegistry::Register<GKMapTool>("GKMapTool", [](GKMapTool& m, FieldReader& f) {
    f.Read("TerrainColors", m.TerrainColors);
    f.Read("ImgColors", m.ImgColors);
    // The template's LeftImg and RightImg name objects, not components; GKMapTool::OnCreate then
    // looks for the coloured component on them.
    f.ReadObject("LeftImg", m.LeftObject);
    f.ReadObject("RightImg", m.RightObject);
  });
  ComponentRegistry::Register<Paizi>("Paizi",
                                     [](Paizi& p, FieldReader& f) { f.Read("MaxScore", p.MaxScore); });
  ComponentRegistry::Register<EndPoint>("EndPoint");
  ComponentRegistry::Register<GKBuilding>("GKBuilding");
  ComponentRegistry::Register<CubParent>("CubParent", [](CubParent& c, FieldReader& f) {
    f.Read("Count", c.Count);
    f.Read("PType", c.PType);
  });
  ComponentRegistry::Register<CubeCell>("CubeCell",
                                        [](CubeCell& c, FieldReader& f) { f.Read("Count", c.Count); });
}

}  // namespace sinkhole
