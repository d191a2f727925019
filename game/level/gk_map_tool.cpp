/*
 * Lays out a track from a level number and keeps the list of its blocks. SetLevel clears the last
 * track, places the digits, has LoadMap place the segments, then sets the finish line and colours.
 * LoadMap takes the template numbers from PoolsFor and hands the placed segments to AddPaizi,
 * which lists their blocks and puts a signboard behind them. MaxScore, Progress and PaiziCount are
 * static and so shared by all instances; GKPlayer reads PaiziCount to decide whether the hole may
 * grow.
 */
#include "game/level/gk_map_tool.h"

#include <algorithm>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/template_error.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/render_components.h"
#include "engine/tween/tween.h"
#include "framework/core/log.h"
#include "framework/core/scene_extend.h"
#include "framework/resources/sresources.h"
#include "game/holes/player_pool.h"
#include "game/level/gk_building.h"
#include "game/level/gk_player.h"
#include "game/level/paizi.h"
#include "game/state/common_data.h"

namespace sinkhole {

using engine::SceneObject;
namespace SE = vorn::SceneExtend;

namespace {
// Returns the first component that can take a colour, as a plain Component so that a Ref can hold
// it; Paint casts it back. Null when there is no object or no such component.
engine::Component* Colored(SceneObject* o) {
  if (!o) return nullptr;
  for (const auto& c : o->components()) {
    if (dynamic_cast<engine::ColorTarget*>(c.get())) return c.get();
  }
  return nullptr;
}

// A null target is allowed: the cast then yields null and nothing is painted.
void Paint(engine::Component* target, const engine::Color& c) {
  if (auto* colored = dynamic_cast<engine::ColorTarget*>(target)) colored->SetColor(c);
}
}  // namespace

// Instantiates a track piece with the placement stored in its template; a
// missing or broken one is logged, noted and skipped so that the rest still loads.
SceneObject* GKMapTool::Place(const std::string& path, SceneObject* parent) {
  auto tmpl = vorn::SResources::Load<engine::Template>(path);
  SceneObject* o = nullptr;
  if (tmpl) {
    try {
      o = engine::Instantiate(*tmpl, parent);
    } catch (const engine::TemplateError& e) {
      vorn::Log::Error(e.what());
    }
  }
  // A template that did not load and one that threw both arrive here with o still null, so one
  // check covers them.
  if (!o) {
    vorn::Log::Error("GKMapTool: missing track piece ", path);
    MissingPieces.push_back(path);
  }
  return o;
}

void GKMapTool::OnCreate() {
  TrLevel = SE::FindChildByName(&object(), "TrLevel");
  TrBuildings = SE::FindChildByName(&object(), "TrBuildings");
  TrPaizis = SE::FindChildByName(&object(), "TrPaizis");
  TrEndPoint = SE::FindChildByName(&object(), "TrEndPoint");
  TrPlane = SE::FindChildByName(&object(), "TrPlane");
  // LeftObject and RightObject must have been read from the template by now; otherwise the side
  // images stay unset and SetLevel leaves them unpainted.
  LeftImg = Colored(LeftObject.get());
  RightImg = Colored(RightObject.get());
}

void GKMapTool::Update() {
  GKPlayer* hole = PlayerPool::GkPlayer();
  SceneObject* end = TrEndPoint.get();
  if (!hole || !end) return;
  // The 2 matches EndPoint::Update, which ends the level 2 units before the line, so progress
  // reaches 1 just there. The value is not clamped.
  Progress = hole->transform().position().z / (end->transform().position().z - 2);
}

// Up to S levels use the simple pool alone, the next M add the middle pool, and higher ones add
// the big pool. Past its first round a pool repeats by remainder, counted from the level where it
// came in.
GKMapTool::Pools GKMapTool::PoolsFor(int level) {
  constexpr int S = CommonData::SimpleCount, M = CommonData::MiddleCount, B = CommonData::BigCount;
  Pools p;
  p.simple = level <= S ? level : level % S;
  // Templates are numbered from 1, so a remainder of 0 means the pool's last one. If S were 10,
  // level 20 would give 0 and so use simple10; the other two pools do the same.
  if (p.simple == 0) p.simple = S;
  if (level <= S) return p;
  p.middle = level - S;
  if (level > S + M) p.middle = (level - S) % M;
  if (p.middle == 0) p.middle = M;
  if (level <= S + M) return p;
  p.big = level - S - M;
  if (level > S + M + B) p.big = (level - S - M) % B;
  if (p.big == 0) p.big = B;
  return p;
}

void GKMapTool::SetLevel(int level) {
  MaxScore = 0;
  Progress = 0;
  SE::ClearAllChild(TrLevel.get());
  SE::ClearAllChild(TrBuildings.get());
  SE::ClearAllChild(TrPaizis.get());
  Buindlings.clear();
  MissingPieces.clear();

  const std::string digits = std::to_string(level);
  const int count = static_cast<int>(digits.size());
  for (int k = 0; k < count; ++k) {
    // Digits are taken from the right, so the units digit gets the lowest x. Level 12 puts the 2
    // at x = -2.5 and the 1 at x = 2.5, which centres the number.
    const char ch = digits[static_cast<size_t>(count - 1 - k)];
    if (SceneObject* digit = Place(std::string("Prefabs/Props/Shuzi/") + ch, TrLevel.get())) {
      digit->transform().SetLocalEulerAngles({0, 0, 0});
      digit->transform().SetLocalPosition({5.0f * k - 2.5f * (count - 1), 0, 0});
    }
  }
  // The digits are listed as blocks so that they can be swallowed, but false keeps them out of
  // MaxScore.
  LoadBuindings(TrLevel.get(), false);
  LoadMap(level);
  if (SceneObject* end = TrEndPoint.get()) {
    // Must follow LoadMap, which sets PaiziCount. One, two or three segments put the line at z =
    // 115, 195 or 275, 15 units behind the last signboard.
    end->transform().SetLocalPosition({0, 0.02f, 80.0f * PaiziCount + 35});
  }
  // Level numbers are positive; a bad one still picks a colour.
  const auto pick = [level](const std::vector<engine::Color>& colors) -> const engine::Color* {
    if (colors.empty()) return nullptr;
    const int n = static_cast<int>(colors.size() < 6 ? colors.size() : 6);
    // Adding n before the second remainder keeps the index from going negative. With six colours,
    // level 7 picks index 1 and level -1 picks index 5; colours beyond the sixth are not used.
    return &colors[static_cast<size_t>(((level % n) + n) % n)];
  };
  if (const engine::Color* ground = pick(TerrainColors); ground && TrPlane) {
    if (auto* mesh = TrPlane->GetComponent<engine::MeshRenderer>()) mesh->material.color = *ground;
  }
  if (const engine::Color* side = pick(ImgColors)) {
    Paint(LeftImg.get(), *side);
    Paint(RightImg.get(), *side);
  }
}

SceneObject* GKMapTool::LoadSegment(const std::string& path, const engine::Vec3* position) {
  SceneObject* segment = Place(path, TrBuildings.get());
  // With a null position the segment keeps the placement from its template, as the simple one
  // does.
  if (segment && position) segment->transform().SetLocalPosition(*position);
  return segment;
}

void GKMapTool::LoadMap(int level) {
  const Pools pools = PoolsFor(level);
  // Set before the piece is loaded, here and for the later segments, so a missing segment does not
  // move the finish line closer.
  PaiziCount = 1;
  if (SceneObject* s = LoadSegment("Prefabs/Props/Simple/simple" + std::to_string(pools.simple), nullptr)) {
    AddPaizi(s, 1);
  }
  if (pools.middle == 0) return;
  PaiziCount = 2;
  const engine::Vec3 middlePos{0, 0.5f, 140};
  if (SceneObject* m = LoadSegment("Prefabs/Props/Middle/middle" + std::to_string(pools.middle), &middlePos)) {
    AddPaizi(m, 2);
  }
  if (pools.big == 0) return;
  PaiziCount = 3;
  const engine::Vec3 bigPos{0, 0.5f, 220};
  if (SceneObject* b = LoadSegment("Prefabs/Props/Big/big" + std::to_string(pools.big), &bigPos)) {
    AddPaizi(b, 3);
  }
  CommonData::IsReset = false;
}

void GKMapTool::AddPaizi(SceneObject* segment, int index) {
  // The segment's blocks are counted first because the board's totals come from that count.
  const int count = LoadBuindings(segment, true);
  SceneObject* board = Place("Prefabs/Props/Paizi", TrPaizis.get());
  if (!board) return;
  if (auto* paizi = board->GetComponent<Paizi>()) {
    paizi->SumScore = count;
    // Sixty percent of the blocks are needed to pass, rounded down: 7 blocks give 4.2, so 4 are
    // enough. This replaces the value read from the template.
    paizi->MaxScore = static_cast<int>(static_cast<float>(count) * 0.6f);
  }
  board->transform().SetLocalPosition({0, 0, 80.0f * index + 20});
}

int GKMapTool::LoadBuindings(SceneObject* tr, bool isScore) {
  if (!tr) return 0;
  int local = 0;
  // Blocks are found by their box colliders. With isScore set they count both towards the level's
  // MaxScore and towards the returned sum for this segment.
  for (engine::BoxCollider* collider : tr->GetComponentsInChildren<engine::BoxCollider>(false)) {
    AddBuilding(&collider->object());
    if (isScore) {
      ++MaxScore;
      ++local;
    }
  }
  vorn::Log::Debug("MaxScore: ", MaxScore);
  return local;
}

void GKMapTool::AddBuilding(SceneObject* tr) {
  if (!tr || !tr->activeInHierarchy() || !tr->GetComponent<engine::BoxCollider>()) return;
  // A template may already carry a GKBuilding; if it is not listed yet, that component is listed
  // as it is and no new one is added.
  if (GKBuilding* existing = tr->GetComponent<GKBuilding>()) {
    const bool listed = std::any_of(Buindlings.begin(), Buindlings.end(),
                                    [existing](const auto& r) { return r.get() == existing; });
    if (!listed) {
      Buindlings.emplace_back(existing);
      return;
    }
  }
  Buindlings.emplace_back(tr->AddComponent<GKBuilding>());
}

}  // namespace sinkhole
