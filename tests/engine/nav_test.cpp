/*
 * Builds a navigation mesh from a small scene and walks agents over it, checking what the mesh
 * covers and where movement stops. The fixture lays out a new level for each test, which may still
 * change the surface's settings before the mesh is first needed. Tests then ask the mesh about
 * points or push an agent with Move and read its transform straight away, since walking is done by
 * direct calls and advances no frames.
 */
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "support/world_fixture.h"

namespace {

using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshSurface;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// A 40 x 40 ground with a 10 x 10 block in the middle and a strip of area 1
// along its north edge (z 15 … 20).
class Nav : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    level = SceneObject::Create("Level");
    surface = level->AddComponent<NavMeshSurface>();
    surface->size = {40, 40};
    surface->obstacles = {"Blocks"};
    // The surface lists the parent's name, while the collider sits on a child. The box is 6 high
    // and centred 3 up, so it stands on the ground and covers -5 to 5 in x and z.
    SceneObject* blocks = SceneObject::Create("Blocks", level);
    SceneObject* block = SceneObject::Create("Block", blocks);
    auto* box = block->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 6, 10});
    box->SetCenter({0, 3, 0});
    SceneObject* strip = SceneObject::Create("Strip", level);
    strip->transform().SetPosition({0, 0, 17.5f});
    auto* area = strip->AddComponent<engine::NavArea>();
    area->area = 1;
    area->size = {40, 5};
  }

  NavMeshAgent* Walker(Vec3 at, uint32_t mask = engine::kAllNavAreas) {
    SceneObject* o = SceneObject::Create("Walker", level);
    o->transform().SetPosition(at);
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->areaMask = mask;
    return agent;
  }

  // Walks `seconds` at 1.5 units a second along `dir` (x, z).
  void Walk(NavMeshAgent& agent, Vec2 dir, float seconds) {
    // Normalizing gives the same speed in each direction, so dir must not be zero. One step is 1.5
    // / 60 = 0.025 units; 6 seconds make 360 steps, or 9 units.
    const Vec2 d = glm::normalize(dir);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) agent.Move(Vec3(d.x, 0, d.y) * 1.5f / 60.0f);
  }

  SceneObject* level = nullptr;
  NavMeshSurface* surface = nullptr;
};

TEST_F(Nav, TheMeshIsTheGroundMinusTheBlockAndTheAgentsRadius) {
  const NavMesh* mesh = surface->mesh();
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->polygonCount(), 3);
  // The points at 5.1 and -19.7 lie on open ground, but closer to the block or the outer edge than
  // the agent's radius, so they must be off the mesh too.
  struct Case {
    Vec3 p;
    bool on;
  } cases[] = {
      {{-15, 0, -15}, true},  {{0, 0, -10}, true},     {{0, 0, 0}, false},  {{5.1f, 0, 0}, false},
      {{0, 0, -5.1f}, false}, {{-19.7f, 0, 0}, false}, {{25, 0, 0}, false}, {{0, 0, 17}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mesh->Contains(c.p), c.on) << c.p.x << ", " << c.p.z;
  }
  EXPECT_EQ(mesh->AreaAt({0, 0, 17.5f}), 1);
  EXPECT_EQ(mesh->AreaAt({-15, 0, -15}), 0);
  EXPECT_EQ(mesh->AreaAt({0, 0, 0}), -1);
  EXPECT_FALSE(mesh->Contains({0, 0, 17.5f}, 1u << 0)) << "area 1 is not plain ground";
}

// Unhindered, the 9 units would end near x -3.4, z 0.6. The agent meets the face around z 0, so
// passing z 0.5 proves that the northward part of each blocked step is kept.
TEST_F(Nav, AnAgentSlidesAlongTheBlockInsteadOfEnteringIt) {
  NavMeshAgent* agent = Walker({-12, 0, -2});
  // Heading east and a little north: it meets the block's west face and slides north along it.
  Walk(*agent, {1, 0.3f}, 6);
  const Vec3 p = agent->transform().position();
  EXPECT_LT(p.x, -5.2f);
  EXPECT_GT(p.x, -6.5f) << "it stopped short of the face";
  EXPECT_GT(p.z, 0.5f) << "it did not slide along the face";
  EXPECT_NEAR(p.y, 0, 0.25f);
  EXPECT_TRUE(surface->mesh()->Contains(p));
}

TEST_F(Nav, AnAgentNeverLeavesTheMeshAndKeepsToItsAreas) {
  NavMeshAgent* west = Walker({-10, 0, -10});
  Walk(*west, {-1, 0}, 10);
  EXPECT_GT(west->transform().position().x, -20.0f) << "walked off the ground";
  EXPECT_LT(west->transform().position().x, -19.0f) << "stopped short of the edge";

  // This mask admits area 0 only. Nine units north from z 10 would reach 19, so the agent has to
  // stop where the strip begins at 15.
  NavMeshAgent* ground = Walker({-10, 0, 10}, 1u << 0);
  Walk(*ground, {0, 1}, 6);
  EXPECT_LE(ground->transform().position().z, 15.001f) << "entered an area it may not walk";
  EXPECT_GT(ground->transform().position().z, 14.0f);
}

TEST_F(Nav, AnAgentFindsTheMeshWithinItsReachOnly) {
  NavMeshAgent* near = Walker({0, 0, 0});  // inside the block: the nearest ground is its edge
  EXPECT_TRUE(near->Move({0, 0, 0}));
  // The larger of |x| and |z| measures the distance to the block's face whichever of the four
  // sides the agent was put on.
  EXPECT_NEAR(std::max(std::abs(near->transform().position().x), std::abs(near->transform().position().z)),
              5.3f, 0.3f);

  NavMeshAgent* far = Walker({60, 0, 0});
  EXPECT_FALSE(far->Move({1, 0, 0}));
  EXPECT_FALSE(far->isOnNavMesh());
  EXPECT_EQ(far->transform().position(), Vec3(60, 0, 0)) << "moved although it is on no mesh";
}

TEST_F(Nav, TheFirstFrameOnBuildsOnAWorkerAndTheFirstAgentWaitsForIt) {
  std::string error;
  const auto reference = NavMesh::Build(surface->Collect(), surface->settings, error);
  ASSERT_TRUE(reference) << error;
  level->SetActive(false);
  Frames(3);
  EXPECT_FALSE(surface->building() || surface->built()) << "a level that is off started its mesh";
  level->SetActive(true);
  Frames(1);
  EXPECT_TRUE(surface->building() || surface->built());
  NavMeshAgent* agent = Walker({-15, 0, -15});
  // No frame runs between this call and the built() check, so Move itself must wait for the worker
  // instead of failing while the mesh is unfinished.
  EXPECT_TRUE(agent->Move({0.5f, 0, 0}));
  ASSERT_TRUE(surface->built());
  EXPECT_EQ(surface->mesh()->polygonCount(), reference->polygonCount());
}

TEST_F(Nav, AGroundWithoutAreaBuildsNothingAndAgentsStandStill) {
  surface->size = {0, 40};
  NavMeshAgent* agent = Walker({1, 0, 1});
  EXPECT_FALSE(agent->Move({1, 0, 0}));
  EXPECT_FALSE(surface->built());
  EXPECT_EQ(agent->transform().position(), Vec3(1, 0, 1));

  std::string error;
  EXPECT_FALSE(NavMesh::Build({}, {}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
