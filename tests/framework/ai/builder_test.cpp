/*
 * Drives a BehaviorTreeBuilder with scripted leaves to pin down when it ticks its root, reports
 * the finish and frees a replaced root. A root that succeeded or failed is not ticked again; the
 * next tick calls TerminatedCallback instead, and a callback that sets a new root keeps the tree
 * looping. Probes live in Leaves, outside the tree, so counts stay readable after a leaf is freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "ai_test_support.h"
#include "framework/ai/behavior_tree_builder.h"
#include "framework/ai/composite.h"

namespace {

using namespace ai_test;
using vorn::BehaviorTreeBuilder;

TEST(Builder, EmptyRootWritesTheErrorOnEveryTick) {
  LogCapture log;
  BehaviorTreeBuilder builder;
  int calls = 0;
  builder.TerminatedCallback = [&] { ++calls; };
  for (int i = 0; i < 3; ++i) builder.Tick();
  ASSERT_EQ(log.lines.size(), 3u);
  for (const auto& line : log.lines) {
    EXPECT_EQ(line.severity, engine::LogSeverity::Error);
    EXPECT_NE(line.text.find("[Error] 行为树根节点不能为空"), std::string::npos) << line.text;
  }
  EXPECT_EQ(calls, 0);
  // Setting a null root counts as having no root: it is accepted, and the next tick logs the same
  // error as the fourth line.
  builder.SetRoot(std::unique_ptr<vorn::Behavior>());
  builder.Tick();
  EXPECT_EQ(log.lines.size(), 4u);
}

TEST(Builder, CallbackComesOnceOnTheTickAfterTheRootFinished) {
  struct Row {
    std::vector<Status> script;
    std::vector<int> callsAfterTick;
  };
  // With {R, R, F} the root fails on tick 3, so the callback count rises on tick 4 and stays at 1.
  // RUNNING, INVALID and ABORTED are not finishes, so those rows never reach the callback.
  for (const Row& row : {Row{{S}, {0, 1, 1, 1}}, Row{{R, R, F}, {0, 0, 0, 1, 1, 1}}, Row{{R}, {0, 0, 0, 0}},
                         Row{{I}, {0, 0, 0}}, Row{{A}, {0, 0, 0}}}) {
    Leaves leaves;
    BehaviorTreeBuilder builder(leaves.Action(row.script));
    int calls = 0;
    builder.TerminatedCallback = [&] { ++calls; };
    std::vector<int> seen;
    for (size_t i = 0; i < row.callsAfterTick.size(); ++i) {
      builder.Tick();
      seen.push_back(calls);
    }
    EXPECT_EQ(seen, row.callsAfterTick) << vorn::ToText(row.script.back());
    // A root that is not finished keeps being ticked; a finished one is left alone.
    EXPECT_EQ(leaves[0].updates, builder.Root()->IsTerminated()
                                     ? static_cast<int>(row.script.size())
                                     : static_cast<int>(row.callsAfterTick.size()));
  }
}

TEST(Builder, CallbackThatRebuildsRunsTheTreeInALoopAndFreesOldTrees) {
  Leaves leaves;
  BehaviorTreeBuilder builder;
  int builds = 0;
  auto rebuild = [&] {
    ++builds;
    builder.SetRoot(leaves.Action({R, S}));
  };
  builder.TerminatedCallback = rebuild;
  rebuild();
  // 30 ticks make 10 loops of three, and the direct rebuild() before them brings the builds to 11.
  for (int i = 0; i < 30; ++i) builder.Tick();
  // Each loop: two ticks of running the root, one for the callback.
  EXPECT_EQ(builds, 11);
  for (size_t i = 0; i + 1 < leaves.size(); ++i) EXPECT_EQ(leaves[i].destroyed, 1) << i;
  EXPECT_EQ(leaves[leaves.size() - 1].destroyed, 0);
}

TEST(Builder, FinishLineOnlyWhenAsked) {
  for (const bool logFinish : {false, true}) {
    LogCapture log;
    Leaves leaves;
    BehaviorTreeBuilder builder(leaves.Action({F}));
    builder.LogFinish = logFinish;
    for (int i = 0; i < 4; ++i) builder.Tick();
    EXPECT_EQ(log.Count("[Debug] 行为树执行完成,状态为FAILURE"), logFinish ? 1 : 0);
  }
}

TEST(Builder, SetRootReturnsTheRootWhichStartsAfresh) {
  Leaves leaves;
  auto used = leaves.Action({S});
  used->Tick();
  ASSERT_EQ(used->NowStatus(), S);
  BehaviorTreeBuilder builder;
  auto* root = builder.SetRoot(std::move(used));
  EXPECT_EQ(builder.Root(), root);
  EXPECT_EQ(root->NowStatus(), I);
  builder.Tick();
  // The probe counts over the leaf's whole life: one update before SetRoot reset the status, one
  // after.
  EXPECT_EQ(leaves[0].updates, 2);
}

// The leaf's own callback replaces it while its Update is still on the stack. Freeing it there
// would destroy the running callback and the members Update reads next, so the builder must hold
// the old root until the tick returns. After that `first` dangles.
TEST(Builder, RootReplacedDuringItsOwnTickIsFreedAfterTheTick) {
  Leaves leaves;
  BehaviorTreeBuilder builder;
  auto* first = builder.SetRoot(leaves.Action({R}));
  int destroyedDuringTick = -1;
  first->onUpdate = [&] {
    builder.SetRoot(leaves.Action({S}));
    builder.SetRoot(leaves.Action({S}));  // never ticked: freed at once
    destroyedDuringTick = leaves[0].destroyed;
  };
  builder.Tick();
  EXPECT_EQ(destroyedDuringTick, 0);
  EXPECT_EQ(leaves[0].destroyed, 1);
  EXPECT_EQ(leaves[1].destroyed, 1);
  builder.Tick();
  EXPECT_EQ(leaves[2].updates, 1);
  EXPECT_EQ(builder.Root()->NowStatus(), S);
}

TEST(Builder, TreeErrorsReachTheCaller) {
  BehaviorTreeBuilder builder(std::make_unique<vorn::Sequence>());
  EXPECT_THROW(builder.Tick(), std::out_of_range);
  // The second tick throws too: the first exception neither counts as a finish nor leaves the
  // builder refusing to tick.
  EXPECT_THROW(builder.Tick(), std::out_of_range);
}

}  // namespace
