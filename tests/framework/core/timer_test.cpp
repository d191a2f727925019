/*
 * Drives timers on scene objects through simulated frames of 1/60 s and checks what their
 * callbacks recorded. A test creates a host object, starts a countdown, delay or repeating call,
 * advances with RunTo, then compares values, call counts or frame numbers. Frames count from the
 * start of the test, so a due time in seconds times 60 gives the expected frame. The last two
 * tests call static helpers and step no frames.
 */
#include "framework/core/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "log_capture.h"
#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using vorn::STimer;
namespace SceneExtend = vorn::SceneExtend;

class Timers : public testing_support::WorldTest {
 public:
  // Steps one frame at a time so that callbacks can note the frame they run in.
  void RunTo(int frame) {
    // The target is absolute: RunTo(60) followed by RunTo(240) steps 180 more frames, and a target
    // already reached steps none.
    while (frame_ < frame) {
      // Raised before the step, so a callback in the very first step notes 1, and 0 can only mean
      // a call made before any frame ran.
      ++frame_;
      Frames(1);
    }
  }
  int frame_ = 0;
};

struct Report {
  float remaining;
  int frame;
  bool operator==(const Report&) const = default;
};

// GoogleTest finds this by argument-dependent lookup; without it a failed comparison would print
// the raw bytes of each report.
void PrintTo(const Report& r, std::ostream* os) { *os << "{" << r.remaining << " @" << r.frame << "}"; }

TEST_F(Timers, CountdownOfSixReportsSixToZeroWithZeroFiveSecondsAfterTheStart) {
  SceneObject* o = SceneObject::Create("panel");
  std::vector<Report> reports;
  // The starting value is reported from inside StartTimer, hence {6, 0}. The next report comes in
  // the first frame and the others at whole seconds, so zero falls at 5 s, not 6.
  STimer* timer = SceneExtend::StartTimer(o, 6, [&](float t) { reports.push_back({t, frame_}); });
  ASSERT_NE(timer, nullptr);
  const Ref<STimer> ref(timer);
  RunTo(400);
  // Frame 300 of 1/60 s ends 5 s after the start.
  const std::vector<Report> expected = {{6, 0}, {5, 1}, {4, 60}, {3, 120}, {2, 180}, {1, 240}, {0, 300}};
  EXPECT_EQ(reports, expected);
  EXPECT_FALSE(ref) << "the countdown removes its timer after the last report";
  EXPECT_EQ(o->GetComponent<STimer>(), nullptr);
}

TEST_F(Timers, CountdownStepsAndTheirEnd) {
  struct Case {
    float endTime, interval;
    std::vector<float> reports;
  };
  // A countdown ends with the first value at or below zero that follows the starting one: 2.5 by 1
  // steps past zero to -0.5, and 0 by 1 still takes one step to -1.
  const Case cases[] = {
      {3, 1, {3, 2, 1, 0}},
      {2.5f, 1, {2.5f, 1.5f, 0.5f, -0.5f}},
      {1, 0.5f, {1, 0.5f, 0}},
      {0, 1, {0, -1}},
  };
  for (const Case& c : cases) {
    SceneObject* o = SceneObject::Create("host");
    std::vector<float> reports;
    const Ref<STimer> timer =
        SceneExtend::StartTimer(o, c.endTime, c.interval, [&](float t) { reports.push_back(t); });
    EXPECT_EQ(timer->EndTime, c.endTime);
    EXPECT_EQ(timer->JiangeTime, c.interval);
    // Relative to the current frame, because the count carries over from case to case.
    RunTo(frame_ + 10 * 60);
    EXPECT_EQ(reports, c.reports) << "from " << c.endTime << " by " << c.interval;
    EXPECT_FALSE(timer);
  }
}

TEST_F(Timers, CountdownThatCouldNeverEndIsRefused) {
  SceneObject* o = SceneObject::Create("host");
  core_tests::LogCapture log;
  int reports = 0;
  // Neither interval brings 3 closer to zero, so each start logs one error and not even the
  // starting value is reported.
  for (const float interval : {0.0f, -1.0f}) {
    SceneExtend::StartTimer(o, 3, interval, [&](float) { ++reports; });
  }
  RunTo(120);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "StartTimer refused"), 2);
}

TEST_F(Timers, DelayIsCancelledByDestroyingItsObject) {
  SceneObject* o = SceneObject::Create("hole");
  int calls = 0;
  SceneExtend::Invoke(o, 2, [&] { ++calls; });
  // Half way to the due frame, 120, which the later run to 240 passes.
  RunTo(60);
  o->Destroy();
  RunTo(240);
  EXPECT_EQ(calls, 0);
}

TEST_F(Timers, DelayOnAHiddenObjectStillFires) {
  SceneObject* o = SceneObject::Create("panel");
  std::vector<int> firedAt;
  const Ref<STimer> timer = SceneExtend::Invoke(o, 60, [&] { firedAt.push_back(frame_); });
  RunTo(60);
  o->SetActive(false);
  // Firing at exactly 3600 shows that hidden time counts in full; the 30 extra frames would expose
  // a second call.
  RunTo(60 * 60 + 30);
  EXPECT_EQ(firedAt, (std::vector<int>{60 * 60}));
  EXPECT_FALSE(timer) << "a delay removes its timer once it ran";
}

TEST_F(Timers, RepeatingCallRunsAtOnceThenTenTimesASecondUntilItsObjectGoes) {
  SceneObject* o = SceneObject::Create("crown");
  int calls = 0;
  SceneExtend::InvokeRepeating(o, 0, 0.1f, [&] { ++calls; });
  RunTo(1);
  EXPECT_EQ(calls, 1);
  RunTo(57);  // 0.95 s: the calls due at 0, 0.1 ... 0.9
  EXPECT_EQ(calls, 10);
  // 1.95 s lies midway between two due times, so rounding in the 0.1 s steps cannot change the
  // count.
  RunTo(117);
  EXPECT_EQ(calls, 20);
  o->Destroy();
  RunTo(300);
  EXPECT_EQ(calls, 20);
}

TEST_F(Timers, TimersOnOneObjectAreIndependentAndClearCancelsOnlyItsOwn) {
  SceneObject* o = SceneObject::Create("host");
  std::vector<std::string> log;
  STimer* cleared = SceneExtend::Invoke(o, 1, [&] { log.push_back("cleared"); });
  SceneExtend::Invoke(o, 1, [&] { log.push_back("kept"); });
  STimer* repeating = SceneExtend::InvokeRepeating(o, 0.5f, 0.5f, [&] { log.push_back("tick"); });
  EXPECT_EQ(o->GetComponents<STimer>().size(), 3u);
  cleared->Clear();
  cleared->Clear();
  RunTo(61);
  repeating->Clear();
  RunTo(200);
  // At 1 s two timers are due and the one created first runs first, so "kept" precedes the second
  // "tick".
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "kept", "tick"}));
  EXPECT_TRUE(o->GetComponents<STimer>().empty());
}

TEST_F(Timers, SingleHostedTimerOutlivesTheObjectItConcerns) {
  SceneObject* o = SceneObject::Create("Lab_Tip");
  STimer* timer = vorn::STimerSingle::Instance()->CreateTimer(o);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->object().name(), "Lab_Tip");
  // The timer sits on its own object, which takes only the name of o and hangs under the shared
  // one, so destroying o leaves it running.
  EXPECT_EQ(timer->object().parent(), &vorn::STimerSingle::Instance()->object());
  int calls = 0;
  timer->Invoke(1, [&] { ++calls; });
  o->Destroy();
  RunTo(90);
  EXPECT_EQ(calls, 1);
}

TEST_F(Timers, MissingObjectGetsNoTimer) {
  core_tests::LogCapture log;
  SceneObject* o = SceneObject::Create("gone");
  o->Destroy();
  int calls = 0;
  EXPECT_EQ(SceneExtend::Invoke(nullptr, 0, [&] { ++calls; }), nullptr);
  EXPECT_EQ(SceneExtend::Invoke(o, 0, [&] { ++calls; }), nullptr);
  RunTo(10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Count(engine::LogSeverity::Error, "SceneExtend.Invoke on a missing or destroyed object"), 2);
}

TEST(TimerFormat, MillisecondsAsHoursTotalMinutesAndSeconds) {
  struct Case {
    std::int64_t time;
    const char* format;
    std::string expected;
  };
  // Each unit is a total, not a remainder: 3725000 ms is 1 hour, 62 minutes and 3725 seconds. Any
  // other pattern, even in different case, gives an empty string. Seconds use the full value in
  // single precision, so 2147483.648 is held as 2147483.75 and printed as 2147483.8.
  const Case cases[] = {
      {3725000, "hh:mm:ss", "1时 62分 3725秒"},
      {1500, "hh:mm:ss", "0时 0分 1.5秒"},
      {0, "hh:mm:ss", "0时 0分 0秒"},
      {3725000, "mm:ss", ""},
      {3725000, "HH:mm:ss", ""},
      {3725000, "", ""},
      // Hours and minutes from the lower 32 bits, read as a signed number.
      {(std::int64_t{1} << 32) + 3725000, "hh:mm:ss", "1时 62分 4298692秒"},
      {std::int64_t{1} << 31, "hh:mm:ss", "-596时 -35791分 2147483.8秒"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(STimer::Format(c.time, c.format), c.expected) << c.time << " " << c.format;
}

TEST(TimerElapsed, RunsTheCallbackOnceAndMeasuresIt) {
  int calls = 0;
  const std::int64_t ms = STimer::GetElapsedTime([&] {
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  EXPECT_EQ(calls, 1);
  // Only a lower bound, since a sleep may last longer than asked.
  EXPECT_GE(ms, 20);
  EXPECT_EQ(STimer::GetElapsedTime({}), 0);
}

}  // namespace
