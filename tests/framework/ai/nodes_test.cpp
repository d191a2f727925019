/*
 * Checks the behavior tree nodes by ticking small trees of scripted leaves and comparing returned
 * statuses with what each leaf's probe recorded. A table of cases covers sequences, selectors,
 * parallels, repeats, filters and moniters through one parameterized test; separate tests cover
 * the life cycle of a node, errors and ownership. Leaves are identified by the order in which they
 * are made, so the order of expressions inside a case matters as much as the shape of the tree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai_test_support.h"
#include "framework/ai/behavior.h"
#include "framework/ai/composite.h"
#include "framework/ai/decorator.h"

namespace {

using namespace ai_test;
using vorn::ActiveSelector;
using vorn::Behavior;
using vorn::Filter;
using vorn::Moniter;
using vorn::Parallel;
using vorn::Repeat;
using vorn::Selector;
using vorn::Sequence;
using Policy = vorn::Parallel::Policy;

// Children in the order written: a braced list is evaluated left to right,
// function arguments are not, and the leaves are numbered as they are made.
struct Kids {
  // The comma fold pushes the children from left to right, and each unique_ptr of a concrete node
  // type is converted to one of Behavior on the way in.
  template <class... C>
  Kids(std::unique_ptr<C>... children) {  // implicit, so that a braced list converts
    (list.push_back(std::move(children)), ...);
  }
  std::vector<std::unique_ptr<Behavior>> list;
};

// Hands the composite back with its concrete type, so callers can still reach members such as
// CurrentIndex().
template <class T>
std::unique_ptr<T> With(std::unique_ptr<T> composite, Kids kids) {
  for (auto& child : kids.list) composite->AddChild(std::move(child));
  return composite;
}

template <class T>
std::unique_ptr<T> Make(Kids kids) {
  return With(std::make_unique<T>(), std::move(kids));
}

// Parallel gets its policies in the constructor, success first and failure second, so Make, which
// default-constructs the node, cannot build one with chosen policies.
std::unique_ptr<Parallel> MakeParallel(Policy success, Policy failure, Kids kids) {
  return With(std::make_unique<Parallel>(success, failure), std::move(kids));
}

// A small tree, the root's status after each tick, and then for every
// scripted leaf (numbered as made) how often it was updated and its status.
struct TreeCase {
  std::string name;
  // Builds a fresh tree on every call and takes its leaves from the caller, whose probes must
  // outlive the tree because each leaf writes to its probe in its destructor.
  std::function<std::unique_ptr<Behavior>(Leaves&)> build;
  // Also sets how many times the root is ticked: one tick for each entry. It must not be empty,
  // since the last entry is compared with the root's final status.
  std::vector<Status> perTick;
  std::vector<int> updates;
  // The last status each leaf terminated with, or INVALID for a leaf that never terminated.
  std::vector<Status> finals;
};

const std::vector<TreeCase>& Cases() {
  static const std::vector<TreeCase> cases = {
      {"sequence of three instant successes finishes within one tick",
       [](Leaves& l) {
         return Make<Sequence>(Kids{l.Action({S}), l.Action({S}), l.Action({S})});
       },
       {S},
       {1, 1, 1},
       {S, S, S}},
      {"sequence waits on a running child without re-ticking finished ones",
       [](Leaves& l) {
         // Tick 1 runs the first two leaves, tick 2 only the second, and tick 3 the second and
         // then the third, which gives 1, 3 and 1 updates.
         return Make<Sequence>(Kids{l.Action({S}), l.Action({R, R, S}), l.Action({S})});
       },
       {R, R, S},
       {1, 3, 1},
       {S, S, S}},
      {"sequence stops at the first failure",
       [](Leaves& l) {
         return Make<Sequence>(Kids{l.Action({S}), l.Action({F}), l.Action({S})});
       },
       {F},
       {1, 1, 0},
       {S, F, I}},
      {"finished sequence starts again from its first child",
       [](Leaves& l) {
         // The first leaf runs again on tick 2 although it had succeeded on tick 1: the failure
         // ended the whole sequence, so nothing of the earlier run is kept.
         return Make<Sequence>(Kids{l.Action({S}), l.Action({F, S})});
       },
       {F, S},
       {2, 2},
       {S, S}},
      {"selector succeeds with the first success",
       [](Leaves& l) {
         return Make<Selector>(Kids{l.Action({F}), l.Action({S}), l.Action({S})});
       },
       {S},
       {1, 1, 0},
       {F, S, I}},
      {"selector fails when every child fails",
       [](Leaves& l) {
         return Make<Selector>(Kids{l.Action({F}), l.Action({F})});
       },
       {F},
       {1, 1},
       {F, F}},
      {"selector stays with its running child",
       [](Leaves& l) {
         // The first leaf would succeed if it were asked again, so its single update shows that
         // tick 2 went straight to the running child.
         return Make<Selector>(Kids{l.Action({F, S}), l.Action({R, S})});
       },
       {R, S},
       {1, 2},
       {F, S}},
      {"active selector aborts the running child when an earlier one takes over",
       [](Leaves& l) {
         // Earlier children are asked again on every tick. On tick 3 the first leaf succeeds
         // before the second is reached, so the second has only 2 updates and ends as ABORTED.
         return Make<ActiveSelector>(Kids{l.Action({F, F, S}), l.Action({R})});
       },
       {R, R, S},
       {3, 2},
       {S, A}},
      {"active selector keeps the running child while earlier ones fail",
       [](Leaves& l) {
         return Make<ActiveSelector>(Kids{l.Action({F}), l.Action({R, R, S})});
       },
       {R, R, S},
       {3, 3},
       {F, S}},
      {"parallel of RequireAll with a child still running fails and aborts it",
       [](Leaves& l) {
         // A child that is still running is not a success, so RequireAll is not met and tick 1
         // already fails. On tick 2 the succeeded leaf is not run again, while the aborted one is,
         // hence 1 and 2 updates.
         return MakeParallel(Policy::RequireAll, Policy::RequireAll, Kids{l.Action({S}), l.Action({R})});
       },
       {F, F},
       {1, 2},
       {S, A}},
      {"parallel of RequireAll succeeds once every child has succeeded",
       [](Leaves& l) {
         // Tick 1 fails and aborts the second leaf. Its script position survives the abort, so
         // tick 2 reports S there, and together with the kept success of the first leaf this
         // satisfies RequireAll.
         return MakeParallel(Policy::RequireAll, Policy::RequireAll, Kids{l.Action({S}), l.Action({R, S})});
       },
       {F, S},
       {1, 2},
       {S, S}},
      {"parallel of RequireAll fails once every child has failed",
       [](Leaves& l) {
         return MakeParallel(Policy::RequireOne, Policy::RequireAll, Kids{l.Action({F}), l.Action({F})});
       },
       {F},
       {1, 1},
       {F, F}},
      {"parallel succeeding on RequireOne returns at the first success",
       [](Leaves& l) {
         // The children run in order and the second one settles the result: the third is never
         // updated, and the first, still running, is aborted.
         return MakeParallel(Policy::RequireOne, Policy::RequireAll,
                             Kids{l.Action({R}), l.Action({S}), l.Action({S})});
       },
       {S},
       {1, 1, 0},
       {A, S, I}},
      {"parallel failing on RequireOne returns at the first failure",
       [](Leaves& l) {
         return MakeParallel(Policy::RequireAll, Policy::RequireOne,
                             Kids{l.Action({S}), l.Action({F}), l.Action({S})});
       },
       {F},
       {1, 1, 0},
       {S, F, I}},
      {"repeat of 3 over an instant success runs it three times in one tick",
       [](Leaves& l) { return std::make_unique<Repeat>(l.Action({S}), 3); },
       {S},
       {3},
       {S}},
      {"repeat waits on a running child between rounds",
       [](Leaves& l) {
         // Tick 1 reports R. Tick 2 gets S, which closes round one, and starts round two at once,
         // where the leaf reports R. Tick 3 gets the last S: 4 updates in 3 ticks.
         return std::make_unique<Repeat>(l.Action({R, S, R, S}), 2);
       },
       {R, R, S},
       {4},
       {S}},
      {"repeat ends on a failure",
       [](Leaves& l) {
         // Round one succeeds and round two fails within the same tick, so the third round is
         // never started.
         return std::make_unique<Repeat>(l.Action({S, F}), 3);
       },
       {F},
       {2},
       {F}},
      {"repeat counts an aborted round as done",
       [](Leaves& l) { return std::make_unique<Repeat>(l.Action({A}), 2); },
       {S},
       {2},
       {A}},
      {"repeat passes an INVALID report up",
       [](Leaves& l) { return std::make_unique<Repeat>(l.Action({I}), 2); },
       {I, I},
       {2},
       {I}},
      {"filter puts its conditions in front of its actions",
       [](Leaves& l) {
         auto filter = std::make_unique<Filter>();
         filter->AddAction(l.Action({S}));
         // The condition is added after the action yet runs first, and its failure keeps the
         // action from running. Leaf 0 is the action and leaf 1 the condition, because leaves are
         // numbered as made, not as placed.
         filter->AddCondition(l.Condition({F}));
         return filter;
       },
       {F},
       {0, 1},
       {I, F}},
      {"moniter requires all successes and all failures by default",
       [](Leaves& l) {
         // The action is still running when the condition has succeeded, so the default success
         // policy is not met: the moniter fails and aborts the action.
         auto moniter = std::make_unique<Moniter>();
         moniter->AddAction(l.Action({R}));
         moniter->AddCondition(l.Condition({S}));
         return moniter;
       },
       {F},
       {1, 1},
       {A, S}},
      {"nested repeat and selector inside a sequence",
       [](Leaves& l) {
         // Tick 1 runs leaf 0 twice through the repeat, then leaf 1 fails and leaf 2 keeps
         // running. Tick 2 resumes inside the selector at leaf 2 without repeating anything before
         // it.
         return Make<Sequence>(Kids{std::make_unique<Repeat>(l.Action({S}), 2),
                                    Make<Selector>(Kids{l.Action({F}), l.Action({R, S})})});
       },
       {R, S},
       {2, 1, 2},
       {S, F, S}},
  };
  return cases;
}

// The parameter is an index into Cases(), so a new table entry becomes a test of its own without
// further registration.
class TreeTable : public ::testing::TestWithParam<size_t> {};

TEST_P(TreeTable, StatusPerTick) {
  const TreeCase& c = Cases()[GetParam()];
  SCOPED_TRACE(c.name);
  Leaves leaves;
  const auto root = c.build(leaves);
  std::vector<Status> seen;
  for (size_t i = 0; i < c.perTick.size(); ++i) seen.push_back(root->Tick());
  EXPECT_EQ(seen, c.perTick);
  EXPECT_EQ(root->NowStatus(), c.perTick.back());
  ASSERT_EQ(leaves.size(), c.updates.size());
  for (size_t i = 0; i < leaves.size(); ++i) {
    SCOPED_TRACE("leaf " + std::to_string(i));
    EXPECT_EQ(leaves[i].updates, c.updates[i]);
    // Only the last termination counts: a leaf that was aborted on one tick and succeeded on the
    // next shows as SUSCCESS.
    EXPECT_EQ(leaves[i].terminations.empty() ? I : leaves[i].terminations.back(), c.finals[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Nodes, TreeTable, ::testing::Range<size_t>(0, Cases().size()));

// OnInitialize runs when a tick begins on a leaf that is not running, and OnTerminate when an
// update ends the run. The two R ticks therefore add no calls to either.
TEST(Nodes, TickInitializesAfreshAndTerminatesOncePerFinish) {
  Leaves leaves;
  auto leaf = leaves.Action({R, R, S, F});
  EXPECT_EQ(leaf->NowStatus(), I);
  EXPECT_EQ(leaf->Tick(), R);
  EXPECT_EQ(leaf->Tick(), R);
  EXPECT_EQ(leaf->Tick(), S);
  EXPECT_EQ(leaves[0].initializes, 1);
  EXPECT_EQ(leaves[0].terminations, (std::vector<Status>{S}));
  EXPECT_EQ(leaf->Tick(), F);  // finished: initialised again
  EXPECT_EQ(leaves[0].initializes, 2);
  EXPECT_EQ(leaves[0].terminations, (std::vector<Status>{S, F}));
}

TEST(Nodes, AbortAndResetMakeTheNextTickStartAfresh) {
  Leaves leaves;
  auto leaf = leaves.Action({R});
  leaf->Tick();
  leaf->Abort();
  EXPECT_EQ(leaf->NowStatus(), A);
  EXPECT_EQ(leaves[0].terminations, (std::vector<Status>{A}));
  leaf->Tick();
  EXPECT_EQ(leaves[0].initializes, 2);
  // Unlike Abort, which leaves ABORTED behind, Reset puts the status back to INVALID. Either way
  // the leaf no longer counts as running, so the next tick initializes it.
  leaf->Reset();
  EXPECT_EQ(leaf->NowStatus(), I);
  leaf->Tick();
  EXPECT_EQ(leaves[0].initializes, 3);
}

TEST(Nodes, TerminatedAndRunningFollowTheStatus) {
  struct Row {
    Status status;
    bool terminated;
    bool running;
  };
  // Terminated means success or failure only. INVALID and ABORTED are neither terminated nor
  // running, so the two predicates are not opposites of each other.
  for (const Row row : {Row{I, false, false}, Row{S, true, false}, Row{R, false, true}, Row{F, true, false},
                        Row{A, false, false}}) {
    Leaves leaves;
    auto leaf = leaves.Action({row.status});
    leaf->Tick();
    SCOPED_TRACE(vorn::ToText(row.status));
    EXPECT_EQ(leaf->IsTerminated(), row.terminated);
    EXPECT_EQ(leaf->IsRunning(), row.running);
  }
}

TEST(Nodes, PlainBehaviorReportsInvalidAndStatusNamesKeepTheirSpelling) {
  Behavior plain;
  EXPECT_EQ(plain.Tick(), I);
  EXPECT_EQ(plain.NowStatus(), I);
  EXPECT_EQ(plain.Controller(), nullptr);
  EXPECT_EQ(vorn::ToText(S), "SUSCCESS");
  EXPECT_EQ(vorn::ToText(A), "ABORTED");
  // A value outside the enum is printed as its number.
  EXPECT_EQ(vorn::ToText(static_cast<Status>(9)), "9");
  EXPECT_EQ(static_cast<int>(S), 1);
  EXPECT_EQ(static_cast<int>(A), 4);
  EXPECT_EQ(static_cast<int>(Policy::RequireAll), 1);
}

// Tick 1 leaves child 1 running, tick 2 aborts it in favour of child 0, and on tick 3 child 0
// fails again, so child 1 restarts.
TEST(Nodes, ActiveSelectorAbortsTheRunningChildExactlyOnce) {
  Leaves leaves;
  auto selector = Make<ActiveSelector>(Kids{leaves.Action({F, S, F}), leaves.Action({R})});
  selector->Tick();
  EXPECT_EQ(selector->CurrentIndex(), 1);
  EXPECT_EQ(selector->Tick(), S);
  EXPECT_EQ(selector->CurrentIndex(), 0);
  EXPECT_EQ(leaves[1].terminations, (std::vector<Status>{A}));
  // The aborted child starts afresh when it runs again.
  EXPECT_EQ(selector->Tick(), R);
  EXPECT_EQ(leaves[1].initializes, 2);
  EXPECT_EQ(leaves[1].terminations, (std::vector<Status>{A}));
}

TEST(Nodes, RepeatRestartsItsChildForEveryRound) {
  Leaves leaves;
  Repeat repeat(leaves.Action({S}), 3);
  EXPECT_EQ(repeat.Tick(), S);
  EXPECT_EQ(repeat.Count(), 3);
  // One initialization per round: each success finishes the leaf, so the next round has to start
  // it anew, even within one tick.
  EXPECT_EQ(leaves[0].initializes, 3);
  EXPECT_EQ(repeat.Tick(), S);  // a finished repeat counts from zero again
  EXPECT_EQ(leaves[0].updates, 6);
}

TEST(Nodes, ParallelAbortsEveryRunningChildWhenItFinishes) {
  Leaves leaves;
  auto parallel = MakeParallel(Policy::RequireOne, Policy::RequireOne,
                               Kids{leaves.Action({R}), leaves.Action({R}), leaves.Action({S})});
  // The third leaf's success ends the node on the same tick in which the first two started, and
  // both must be aborted, not just the first one found.
  EXPECT_EQ(parallel->Tick(), S);
  EXPECT_EQ(leaves[0].terminations, (std::vector<Status>{A}));
  EXPECT_EQ(leaves[1].terminations, (std::vector<Status>{A}));
  // An empty parallel node is no error: nothing failed and nothing succeeded.
  EXPECT_EQ(MakeParallel(Policy::RequireAll, Policy::RequireAll, {})->Tick(), F);
}

// Composites need children: ticking one without them is an error the caller
// sees, never a read past the end.
TEST(NodeErrors, EmptyCompositesFailTheirTickWithOutOfRange) {
  // Factories rather than nodes, because each row needs two fresh ones: one ticked alone and one
  // nested in a parent.
  const std::vector<std::pair<std::string, std::function<std::unique_ptr<Behavior>()>>> empties = {
      {"Sequence", [] { return std::make_unique<Sequence>(); }},
      {"Selector", [] { return std::make_unique<Selector>(); }},
      {"ActiveSelector", [] { return std::make_unique<ActiveSelector>(); }},
      {"Filter", [] { return std::make_unique<Filter>(); }},
      {"Repeat without child", [] { return std::make_unique<Repeat>(nullptr, 2); }},
  };
  for (const auto& [name, make] : empties) {
    SCOPED_TRACE(name);
    const auto node = make();
    EXPECT_THROW(node->Tick(), std::out_of_range);
    // The exception leaves Tick before a new status is stored, so the node still looks as if it
    // had never run.
    EXPECT_EQ(node->NowStatus(), I);
    // Nested, the error still reaches whoever ticks the tree.
    auto parent = std::make_unique<Sequence>();
    parent->AddChild(make());
    EXPECT_THROW(parent->Tick(), std::out_of_range);
  }
}

// After tick 1 the sequence is waiting at index 1. Removing that child leaves one child, so index
// 1 now lies past the end and the next tick must throw rather than use it.
TEST(NodeErrors, ChildRemovedUnderARunningSequenceIsAnErrorNotAStrayRead) {
  Leaves leaves;
  auto sequence = std::make_unique<Sequence>();
  sequence->AddChild(leaves.Action({S}));
  auto* second = sequence->AddChild(leaves.Action({R}));
  EXPECT_EQ(sequence->Tick(), R);
  auto removed = sequence->RemoveChild(second);
  EXPECT_EQ(removed.get(), second);
  EXPECT_THROW(sequence->Tick(), std::out_of_range);
}

// The constructor rejects the limit, so the error appears where the tree is built, not on a later
// tick. A limit of 1 is the smallest accepted and runs the child once.
TEST(NodeErrors, RepeatLimitBelowOneIsRefused) {
  Leaves leaves;
  for (const int limit : {0, -1}) {
    EXPECT_THROW(Repeat(leaves.Action({S}), limit), std::invalid_argument) << limit;
  }
  EXPECT_EQ(Repeat(leaves.Action({S}), 1).Tick(), S);
}

TEST(NodeErrors, ChildrenCannotChangeWhileTheirParentTicksThem) {
  Leaves leaves;
  auto sequence = std::make_unique<Sequence>();
  auto* first = sequence->AddChild(leaves.Action({S}));
  // Each change runs from inside the first leaf's Update. Letting it through could free the leaf
  // that is executing or alter the child list while the sequence is walking it.
  std::vector<std::function<void()>> changes = {
      [&] { sequence->ClearChild(); },
      [&] { sequence->RemoveChild(first); },
      [&] { sequence->AddChild(leaves.Action({S})); },
      [&] { sequence->Release(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    first->onUpdate = changes[i];
    EXPECT_THROW(sequence->Tick(), std::logic_error);
    // A refused change must have no effect: the leaf is alive and still the only child. The loop
    // relies on this, since it ticks the same sequence again for the next change.
    EXPECT_EQ(leaves[0].destroyed, 0);
    EXPECT_EQ(sequence->ChildCount(), 1);
  }
  // After the tick the same changes are fine.
  first->onUpdate = nullptr;
  // This also shows that the exceptions above did not leave the sequence locked.
  sequence->AddChild(leaves.Action({S}));
  EXPECT_EQ(sequence->Tick(), S);
}

TEST(Ownership, CompositesOwnTheirChildrenAndReleaseFreesThem) {
  Leaves leaves;
  auto sequence = std::make_unique<Sequence>();
  // A null child is ignored, not stored: AddChild returns null and the count stays at 0.
  EXPECT_EQ(sequence->AddChild(std::unique_ptr<Behavior>()), nullptr);
  EXPECT_EQ(sequence->ChildCount(), 0);
  auto* kept = sequence->AddChild(leaves.Action({S}));
  sequence->AddChild(std::make_unique<Repeat>(leaves.Action({S}), 2));
  sequence->AddChild(leaves.Action({S}));

  auto removed = sequence->RemoveChild(kept);
  ASSERT_EQ(removed.get(), kept);
  EXPECT_EQ(leaves[0].destroyed, 0);  // handed back, not freed
  // The stranger comes from its own Leaves so that it does not take a number in `leaves`, whose
  // indices are used below.
  Leaves strangers;
  const auto stranger = strangers.Action({S});
  // Asking for a node that is not a child, or for null, returns an empty pointer and removes
  // nothing.
  EXPECT_EQ(sequence->RemoveChild(stranger.get()), nullptr);
  EXPECT_EQ(sequence->RemoveChild(nullptr), nullptr);

  sequence->Release();
  EXPECT_EQ(sequence->ChildCount(), 0);
  EXPECT_EQ(leaves[1].destroyed, 1);  // inside the repeat
  EXPECT_EQ(leaves[2].destroyed, 1);
  // The removed leaf belongs to the caller, so Release() above did not touch it; it is freed only
  // here.
  removed.reset();
  EXPECT_EQ(leaves[0].destroyed, 1);

  // A released Repeat is in the same state as one built without a child, and ticking it fails in
  // the same way.
  Repeat repeat(leaves.Action({S}), 1);
  repeat.Release();
  EXPECT_EQ(repeat.Child(), nullptr);
  EXPECT_EQ(leaves[3].destroyed, 1);
  EXPECT_THROW(repeat.Tick(), std::out_of_range);
}

// The probes are declared outside the inner block, so they can be read after the root is gone. A
// count of exactly 1 rules out both a leak and a double free.
TEST(Ownership, FreeingTheRootFreesTheWholeTree) {
  Leaves leaves;
  {
    auto root = Make<Sequence>(Kids{Make<ActiveSelector>(Kids{leaves.Action({S}), leaves.Action({R})}),
                                    std::make_unique<Repeat>(Make<Selector>(Kids{leaves.Action({S})}), 3)});
    auto moniter = std::make_unique<Moniter>(Policy::RequireOne, Policy::RequireOne);
    moniter->AddCondition(leaves.Condition({S}));
    root->AddChild(std::move(moniter));
    // Ticking first mixes leaves that have run with one that has not: the active selector succeeds
    // on its first child, so leaf 1 is freed without ever being updated.
    root->Tick();
  }
  for (size_t i = 0; i < leaves.size(); ++i) EXPECT_EQ(leaves[i].destroyed, 1) << i;
}

}  // namespace
