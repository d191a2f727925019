/*
 * Checks delayed calls and coroutine routines against the frame counter. Components schedule work,
 * Frames advances game time by 1/60 s per frame, and callbacks note the frame they ran in, so
 * expectations are exact frame numbers. Both kinds of work belong to the component that started
 * them and must vanish from the world's counters when its object is destroyed.
 */
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/time/scheduler.h"
#include "support/world_fixture.h"

namespace {

using engine::Component;
using engine::Routine;
using engine::SceneObject;

class Calls : public testing_support::WorldTest {
 protected:
  int64_t frame() const { return world->time().frameCount; }
};

TEST_F(Calls, DelayedAndRepeatingCallsRunOnGameTime) {
  auto* c = SceneObject::Create("o")->AddComponent<Component>();
  std::vector<int64_t> once, repeat;
  c->Invoke(0.5f, [&] { once.push_back(frame()); });
  // A delay of 0 fires in the very first frame. Each further 0.25 s is 15 frames, and game time
  // 0.25 is reached in frame 14.
  auto handle = c->InvokeRepeating(0, 0.25f, [&] { repeat.push_back(frame()); });
  Frames(61);
  // Frame numbers count from 0: game time after frame n is (n + 1) / 60.
  EXPECT_EQ(once, (std::vector<int64_t>{29}));
  EXPECT_EQ(repeat, (std::vector<int64_t>{0, 14, 29, 44, 59}));
  c->CancelInvoke(handle);
  // Without the cancel, two more calls would fall into these frames, at 74 and 89.
  Frames(30);
  EXPECT_EQ(repeat.size(), 5u);
}

TEST_F(Calls, TimeScaleStretchesGameTime) {
  auto* c = SceneObject::Create("o")->AddComponent<Component>();
  bool fired = false;
  // At half speed one second of game time takes 120 frames: frame 100 is too early, and 121 leaves
  // one frame for rounding.
  world->time().timeScale = 0.5f;
  c->Invoke(1.0f, [&] { fired = true; });
  Frames(100);
  EXPECT_FALSE(fired);
  Frames(21);
  EXPECT_TRUE(fired);
}

TEST_F(Calls, CallsDieWithTheirOwnerButNotWithDeactivation) {
  SceneObject* o = SceneObject::Create("o");
  auto* c = o->AddComponent<Component>();
  int fired = 0;
  c->Invoke(1.0f, [&] { ++fired; });
  o->SetActive(false);
  Frames(61);
  EXPECT_EQ(fired, 1);
  // Scheduled while the object is inactive, then cut off halfway by Destroy. The pending count
  // must drop to 0, so the call is removed and not merely skipped.
  c->Invoke(1.0f, [&] { ++fired; });
  Frames(30);
  o->Destroy();
  Frames(60);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(world->scheduler().pendingCount(), 0u);
}

struct Runner : Component {
  std::vector<std::string>* log = nullptr;
};

// The coroutine keeps references, so the log and the world must outlive it.
Routine Steps(std::vector<std::string>& log, engine::World& w) {
  log.push_back("start " + std::to_string(w.time().frameCount));
  co_await engine::NextFrame{};
  log.push_back("next " + std::to_string(w.time().frameCount));
  co_await engine::Seconds{0.5f};
  log.push_back("seconds " + std::to_string(w.time().frameCount));
  co_await engine::EndOfFrame{};
  log.push_back("end " + std::to_string(w.time().frameCount));
}

TEST_F(Calls, RoutinesResumeInTheirPhases) {
  std::vector<std::string> log;
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  auto h = r->StartRoutine(Steps(log, *world));
  EXPECT_EQ(log, (std::vector<std::string>{"start 0"}));  // runs at once up to its first wait
  Frames(40);
  // The first frame run is number 0, so NextFrame resumes in it. Half a second later is frame 30,
  // and EndOfFrame resumes in that same frame.
  EXPECT_EQ(log, (std::vector<std::string>{"start 0", "next 0", "seconds 30", "end 30"}));
  EXPECT_TRUE(h.done());
}

Routine Child(int& counter) {
  for (int i = 0; i < 3; ++i) {
    ++counter;
    co_await engine::NextFrame{};
  }
}

Routine Parent(int& counter, bool& finished, bool& flag) {
  co_await Child(counter);
  co_await engine::WaitUntil{[&flag] { return flag; }};
  finished = true;
}

TEST_F(Calls, RoutinesWaitOnRoutinesAndConditions) {
  int counter = 0;
  bool finished = false, flag = false;
  auto* r = SceneObject::Create("r")->AddComponent<Runner>();
  r->StartRoutine(Parent(counter, finished, flag));
  // The child counts once at the start and once in each of the next two frames, then needs one
  // more resume to finish before the parent goes on to its condition.
  Frames(5);
  EXPECT_EQ(counter, 3);
  EXPECT_FALSE(finished);
  flag = true;
  Frames(1);
  EXPECT_TRUE(finished);
}

Routine Forever(int& ticks) {
  while (true) {
    ++ticks;
    co_await engine::NextFrame{};
  }
}

Routine Throws() {
  // Waiting first makes the exception surface during a frame update and not inside StartRoutine.
  co_await engine::NextFrame{};
  throw std::runtime_error("boom");
}

TEST_F(Calls, RoutinesEndWithTheirComponentAndFailuresAreContained) {
  int ticks = 0;
  SceneObject* o = SceneObject::Create("o");
  auto* r = o->AddComponent<Runner>();
  r->StartRoutine(Forever(ticks));
  r->StartRoutine(Throws());
  Frames(10);
  // One tick at the start plus one per frame. The routine that throws in the first frame shares
  // this component and must not stop its neighbour.
  EXPECT_EQ(ticks, 11);
  o->Destroy();
  Frames(10);
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(world->routines().activeCount(), 0u);
}

}  // namespace
