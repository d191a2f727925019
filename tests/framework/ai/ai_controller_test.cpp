#include "framework/ai/ai_controller.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstddef>
#include <string>

#include "ai_test_support.h"
#include "engine/core/scene_object.h"
#include "framework/ai/ai_character.h"
#include "framework/ai/composite.h"
#include "support/world_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AI_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define AI_TEST_ASAN 1
#endif
#ifdef AI_TEST_ASAN
// From the sanitizer runtime (declared in <sanitizer/allocator_interface.h>,
// which GCC does not install).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using ai_test::LogCapture;
using engine::SceneObject;
using engine::Vec3;
using vorn::AiCharacter;
using vorn::AiController;
using vorn::AiEnemy;

size_t AllocatedBytes() {
#ifdef AI_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

const std::array<Vec3, 2> kGivers = {Vec3(0, 0, 4), Vec3(0, 0, -4)};

class AiLoop : public testing_support::WorldTest {
 public:
  AiCharacter* AddHero() {
    SceneObject* hero = SceneObject::Create("Hero");
    auto* character = hero->AddComponent<AiCharacter>();
    character->SetTaskGivers(kGivers[0], kGivers[1]);
    controller = hero->AddComponent<AiController>();
    return character;
  }
  AiEnemy* AddEnemy(const Vec3& at, int health) {
    SceneObject* o = SceneObject::Create("Enemy");
    o->transform().SetPosition(at);
    auto* enemy = o->AddComponent<AiEnemy>();
    enemy->Health = health;
    return enemy;
  }
  // Runs frames until the controller has built `builds` trees; false if that never happens.
  bool RunUntilBuilds(int builds, int maxFrames) {
    for (int i = 0; i < maxFrames && controller->BuildCount() < builds; ++i) Frames(1);
    return controller->BuildCount() >= builds;
  }
  double Now() const { return world->time().time; }

  AiController* controller = nullptr;
};

TEST_F(AiLoop, OneTaskTakesTheTaskBeatsThreeEnemiesAndHandsItIn) {
  LogCapture log([this] { return Now(); });
  AiCharacter* hero = AddHero();
  const engine::Ref<AiEnemy> near = AddEnemy(Vec3(3, 0, 0), 2);
  const engine::Ref<AiEnemy> far = AddEnemy(Vec3(8, 0, 0), 5);
  Frames(1);  // starts: the first tree is built
  ASSERT_EQ(controller->BuildCount(), 1);
  const int task = hero->Task();
  ASSERT_TRUE(task == 0 || task == 1);

  ASSERT_TRUE(RunUntilBuilds(2, 60 * 60));
  EXPECT_EQ(hero->Hits(), 3);
  EXPECT_EQ(hero->Kills(), 1);
  EXPECT_TRUE(near.isNull());  // beaten and gone
  ASSERT_FALSE(far.isNull());
  EXPECT_EQ(far->Health, 4);
  // The task was handed in at the giver it came from.
  EXPECT_LE(glm::distance(hero->transform().position(), kGivers[static_cast<size_t>(task)]),
            hero->AttackRange);

  // The log tells the loop in order, each task talk lasting a second.
  const size_t picked = log.Find(" --- 接取任务AI --- ");
  ASSERT_LT(picked, log.lines.size());
  EXPECT_EQ(log.lines[picked].severity, engine::LogSeverity::Warning);
  const size_t arrived = log.Find("[Critical] 到达目的地...", picked);
  const size_t taking = log.Find("[Debug]  --- 准备接受任务 ---", arrived);
  const size_t taken = log.Find("[Debug]  --- 接受任务成功 ---", taking);
  const size_t handing = log.Find(" --- 准备接受任务 ---", taken);
  const size_t handed = log.Find(" --- 接受任务成功 ---", handing);
  const size_t finished = log.Find("[Debug] 行为树执行完成,状态为SUSCCESS", handed);
  const size_t next = log.Find(" --- 接取任务AI --- ", finished);
  ASSERT_LT(next, log.lines.size());
  EXPECT_GE(log.lines[taken].time - log.lines[taking].time, 1.0);
  EXPECT_GE(log.lines[handed].time - log.lines[handing].time, 1.0);
  EXPECT_EQ(log.Count("[Error]"), 0);
}

// A strike once wound up is not called off: the running attack sequence
// resumes where it was, so the strike misses, counts as a round, and only then
// does the hero walk after the enemy.
TEST_F(AiLoop, StrikeAtAnEnemyThatLeftMissesAndTheHeroWalksAfterIt) {
  AiCharacter* hero = AddHero();
  hero->MoveSpeed = 3;
  AiEnemy* enemy = AddEnemy(Vec3(2, 0, 0), 100);
  Frames(1);
  for (int i = 0; i < 60 * 20 && hero->Hits() == 0; ++i) Frames(1);
  ASSERT_EQ(hero->Hits(), 1);
  const Vec3 before = hero->transform().position();
  const Vec3 away(20, 0, 0);
  enemy->transform().SetPosition(away);
  Frames(30);
  EXPECT_EQ(hero->transform().position(), before);  // still winding up
  Frames(60);
  EXPECT_EQ(hero->Hits(), 1);
  EXPECT_EQ(enemy->Health, 99);
  EXPECT_LT(glm::distance(hero->transform().position(), away), glm::distance(before, away) - 1.0f);
}

TEST_F(AiLoop, WithoutACharacterTheControllerStaysIdle) {
  LogCapture log;
  controller = SceneObject::Create("Lonely")->AddComponent<AiController>();
  Frames(5);
  EXPECT_EQ(controller->Builder(), nullptr);
  EXPECT_EQ(controller->BuildCount(), 0);
  EXPECT_EQ(log.Count("has no AiCharacter"), 1);
  EXPECT_EQ(log.Count("行为树根节点不能为空"), 0);
}

// The tree is rebuilt after every task for as long as the game runs: ten
// thousand rebuilds must not grow memory, and the tasks split evenly.
TEST_F(AiLoop, TenThousandRebuildsKeepMemoryFlat) {
  constexpr int kRebuilds = 10000;
  // Every wait and walk fits in one frame, so the loop runs at its fastest.
  world->time().timeScale = 3.0f;
  world->time().fixedDeltaTime = 0.5f;
  AiCharacter* hero = AddHero();
  hero->MoveSpeed = 100;
  AddEnemy(Vec3(0, 0, 5), 1 << 30);
  AddEnemy(Vec3(0, 0, -5), 1 << 30);
  const auto frame = [this] { world->Frame(1.0f / 3.0f); };
  frame();
  ASSERT_EQ(controller->BuildCount(), 1);

  std::array<int, 2> tasks = {0, 0};
  size_t warm = 0;
  int frames = 0;
  for (int seen = 1; controller->BuildCount() <= kRebuilds && frames < kRebuilds * 40; ++frames) {
    frame();
    if (controller->BuildCount() == seen) continue;
    seen = controller->BuildCount();
    ++tasks[static_cast<size_t>(hero->Task())];
    if (seen == 1000) warm = AllocatedBytes();
  }
  ASSERT_EQ(controller->BuildCount(), kRebuilds + 1) << "after " << frames << " frames";
  const size_t end = AllocatedBytes();
  RecordProperty("grown_bytes", std::to_string(static_cast<long long>(end) - static_cast<long long>(warm)));
  EXPECT_LT(end, warm + 64 * 1024) << "grew by " << (end - warm) << " bytes over 9000 rebuilds";
  EXPECT_EQ(hero->Hits(), 3 * kRebuilds);
  EXPECT_GT(tasks[0], kRebuilds * 45 / 100);
  EXPECT_GT(tasks[1], kRebuilds * 45 / 100);
}

}  // namespace
