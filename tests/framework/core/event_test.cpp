/*
 * Exercises a keyed event bus, the handlers registered on it and the static facade in front of it,
 * on their own and with engine components as listeners. Most tests let handlers write into a
 * journal of strings, so one comparison shows both which handlers ran and in what order. Tests on
 * a local bus are isolated from each other, while the facade tests share a single bus and its
 * owner records, so they use distinct keys and static owner addresses. A log capture sees only
 * lines written after it is constructed, so its place inside a test decides what is counted.
 */
#include "framework/core/event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "log_capture.h"
#include "support/world_fixture.h"

namespace {

using core_tests::LogCapture;
using engine::LogSeverity;
using vorn::Delegate;
using vorn::Event;
using vorn::EventArgs;
using vorn::EventControl;
using vorn::EventListChangedError;
using vorn::EventTypeMismatchError;
using vorn::Handler;

using Journal = std::vector<std::string>;

// Handler target that signs its journal entries with a name, so that two recorders sharing one
// journal can be told apart. The journal is borrowed and has to outlive every dispatch that
// reaches the recorder.
struct Recorder {
  Journal* journal;
  std::string name;
  void OnNone() { journal->push_back(name); }
  void OnOther() { journal->push_back(name + "/other"); }
  void OnInt(int v) { journal->push_back(name + ":" + std::to_string(v)); }
  void OnText(const std::string& s) { journal->push_back(name + ":" + s); }
  void OnConst() const { journal->push_back(name + "/const"); }
  // The cast throws std::bad_any_cast unless the first element holds exactly an int, so callers
  // put an int first. For EventArgs{9, "extra"} on recorder r the entry is r[2]:9.
  void OnArgs(const EventArgs& args) {
    journal->push_back(name + "[" + std::to_string(args.size()) +
                       "]:" + std::to_string(std::any_cast<int>(args[0])));
  }
};

// A free function has no target object that could carry the journal, so a test points this at its
// own journal before dispatching to FreeHandler, which dereferences it unchecked.
Journal* freeJournal = nullptr;
void FreeHandler(int v) { freeJournal->push_back("free:" + std::to_string(v)); }
void OtherFreeHandler(int) {}

// A callable handler that writes `tag` whatever it receives.
template <class... Ts>
Handler<Ts...> Mark(Journal& journal, const std::string& tag) {
  // The journal's address serves as target and the tag as name, so two separate calls with the
  // same journal, tag and argument types build equal handlers. Tests rely on that to remove a
  // handler without having kept the first one. The tag is captured by copy because the argument is
  // often a temporary.
  return Handler<Ts...>(&journal, tag, [&journal, tag](const Ts&...) { journal.push_back(tag); });
}

// Looks into the buffer because an emptied key and a missing key both call nobody on dispatch and
// differ only in the warning.
bool HasKey(const Event& bus, const vorn::EventKey& key) { return bus.EventBuffer().contains(key); }
// The key has to be present. A result of 0 means a list that was emptied, not a key that is gone.
size_t HandlerCount(const Event& bus, const vorn::EventKey& key) {
  return bus.EventBuffer().at(key)->handlers.size();
}

TEST(EventBus, SameHandlerTwiceIsCalledTwiceAndOneRemovalLeavesOne) {
  Event bus;
  Journal j;
  Recorder r{&j, "r"};
  bus.AddListener("K", Handler(&r, &Recorder::OnNone));
  bus.AddListener("K", Handler(&r, &Recorder::OnNone));
  bus.Dispatch("K");
  EXPECT_EQ(j, (Journal{"r", "r"}));
  // A freshly built equal handler finds the registration.
  bus.RemvoeListener("K", Handler(&r, &Recorder::OnNone));
  // Of two equal registrations one removal takes a single one, so adds and removals have to be
  // paired one for one.
  EXPECT_EQ(HandlerCount(bus, "K"), 1u);
  j.clear();
  bus.Dispatch("K");
  EXPECT_EQ(j, (Journal{"r"}));
}

// A key goes away in two steps: removing the last handler leaves an empty list behind, and the
// next removal under that key drops the entry itself. Dispatch is silent in between and warns once
// the entry is gone.
TEST(EventBus, KeyIsDeletedByTheRemovalAfterTheLastHandler) {
  Event bus;
  Journal j;
  Recorder r{&j, "r"};
  bus.AddListener("K", Handler(&r, &Recorder::OnNone));
  bus.RemvoeListener("K", Handler(&r, &Recorder::OnNone));
  // Constructed after the add and the first removal, so the checks below judge only what happens
  // to the emptied key.
  LogCapture log;
  bus.Dispatch("K");
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(log.lines.empty()) << "an emptied key still exists";
  EXPECT_TRUE(HasKey(bus, "K"));

  // Any handler at all: the empty list is dropped without a search.
  bus.RemvoeListener("K", Handler(&r, &Recorder::OnOther));
  EXPECT_FALSE(HasKey(bus, "K"));
  EXPECT_TRUE(log.lines.empty());
  bus.Dispatch("K");
  EXPECT_EQ(log.Count(LogSeverity::Warning, "[Warning] This event key is not exist: K"), 1);
  // With the key gone, a removal has no list left to drop and warns with a text of its own,
  // different from the one dispatch writes.
  bus.RemvoeListener("K", Handler(&r, &Recorder::OnNone));
  EXPECT_EQ(log.Count(LogSeverity::Warning, "[Warning] The Key Is Non-Exist In Delegate List...K"), 1);
  EXPECT_TRUE(j.empty());
}

TEST(EventBus, RemovingAHandlerThatIsNotListedChangesNothingSilently) {
  Event bus;
  Journal j;
  Recorder a{&j, "a"}, b{&j, "b"};
  bus.AddListener("K", Handler(&a, &Recorder::OnNone));
  bus.AddListener("K", Handler(&b, &Recorder::OnNone));
  LogCapture log;
  // The target matches but the member does not, so the comparison fails and both registrations
  // stay.
  bus.RemvoeListener("K", Handler(&a, &Recorder::OnOther));
  // An empty handler equals none of the listed ones. The list must still hold something here,
  // since on an emptied list any removal at all would delete the key.
  bus.RemvoeListener("K", Handler<>());
  EXPECT_EQ(HandlerCount(bus, "K"), 2u);
  EXPECT_TRUE(log.lines.empty());
  // Removal takes the equal handler, not the first one.
  bus.RemvoeListener("K", Handler(&b, &Recorder::OnNone));
  bus.Dispatch("K");
  EXPECT_EQ(j, (Journal{"a"}));
}

TEST(EventBus, EmptyHandlerIsRefusedWithAnErrorButTheOwnerRecordIsKept) {
  // Owner records outlive the test. A static object keeps its address for the whole run, whereas a
  // stack address could turn up again as some later owner.
  static int owner;
  LogCapture log;
  // The facade files the owner record even though the bus refuses the handler, so records and bus
  // can disagree: one record here, but no key.
  EventControl::AddListener(&owner, "Empty.K", Handler<int>());
  EXPECT_EQ(log.Count(LogSeverity::Error, "[Error] Add Listener Is Null...Empty.K"), 1);
  EXPECT_FALSE(HasKey(EventControl::Instance(), "Empty.K"));
  ASSERT_EQ(EventControl::EventInfoDict().at(&owner).size(), 1u);
  EXPECT_TRUE(EventControl::EventInfoDict().at(&owner)[0].handler.empty());
  // A member handler on no target is empty too.
  EXPECT_TRUE(Handler(static_cast<Recorder*>(nullptr), &Recorder::OnNone).empty());
  // The target is valid this time, but the wrapped std::function holds nothing, which is enough to
  // make the handler empty.
  EXPECT_TRUE(Handler<int>(&owner, "null function", std::function<void(const int&)>()).empty());
}

TEST(EventBus, HandlersReceiveTheirArgumentsInEveryForm) {
  Event bus;
  Journal j;
  freeJournal = &j;
  Recorder r{&j, "r"};
  bus.AddListener("Zero", Handler(&r, &Recorder::OnNone));
  bus.AddListener("Zero", Handler(static_cast<const Recorder*>(&r), &Recorder::OnConst));
  bus.AddListener("One", Handler(&r, &Recorder::OnInt));
  // The int argument is deduced from the function's signature. This handler shares its key with
  // the member handler above, so a single 7 gives r:7 and then free:7, in order of registration.
  bus.AddListener("One", Handler(&FreeHandler));
  bus.AddListener("Text", Handler(&r, &Recorder::OnText));
  bus.AddListener("Two", Handler<int, std::string>(&j, "two", [&j](const int& a, const std::string& b) {
                    j.push_back(std::to_string(a) + b);
                  }));
  bus.AddListener("Four",
                  Handler<int, std::string, float, bool>(
                      &j, "four", [&j](const int& a, const std::string& b, const float& c, const bool& d) {
                        j.push_back(std::to_string(a) + b + std::to_string(c) + (d ? "T" : "F"));
                      }));
  // This form takes the whole payload as one array, so the handler sees both the 9 and the text
  // through a single parameter.
  bus.AddListener("Array", Event::EventHandler(&r, &Recorder::OnArgs));
  // A callback as the payload, as the revive offer is published.
  bus.AddListener("Revive", Handler<std::function<void()>>(
                                &j, "revive", [](const std::function<void()>& revive) { revive(); }));

  bus.Dispatch("Zero");
  bus.Dispatch("One", 7);
  // Wrapped in std::string on purpose: argument types have to match exactly, and a bare literal
  // would arrive as a C string and be refused by OnText.
  bus.Dispatch("Text", std::string("hi"));
  bus.Dispatch("Two", 1, std::string("x"));
  bus.Dispatch("Four", 2, std::string("y"), 0.5f, true);
  bus.Dispatch("Array", EventArgs{9, std::string("extra")});
  bus.Dispatch("Revive", std::function<void()>([&j] { j.push_back("revived"); }));
  // std::to_string writes a float with six decimals, so 2, y, 0.5f and true join to 2y0.500000T.
  EXPECT_EQ(j, (Journal{"r", "r/const", "r:7", "free:7", "r:hi", "1x", "2y0.500000T", "r[2]:9", "revived"}));
  // The journal is a local of this test, so the global pointer must not survive it.
  freeJournal = nullptr;
}

TEST(EventBus, EqualHandlersCompareEqual) {
  Journal j;
  Recorder a{&j, "a"}, b{&j, "b"};
  // Used purely as two distinct addresses; the values are not read.
  static int target, otherTarget;
  struct Case {
    const char* name;
    Delegate left, right;
    bool equal;
  };
  // Both sides are held as Delegate, the common form, so handlers with different argument lists
  // can be compared as well. Target, function or name, and argument types must all agree for
  // equality.
  const Case cases[] = {
      {"same target and member", Handler(&a, &Recorder::OnNone), Handler(&a, &Recorder::OnNone), true},
      {"other target", Handler(&a, &Recorder::OnNone), Handler(&b, &Recorder::OnNone), false},
      {"other member", Handler(&a, &Recorder::OnNone), Handler(&a, &Recorder::OnOther), false},
      {"same member, other argument type", Handler(&a, &Recorder::OnInt), Handler<long>(&a, &Recorder::OnInt),
       false},
      {"same free function", Handler(&FreeHandler), Handler(&FreeHandler), true},
      {"other free function", Handler(&FreeHandler), Handler(&OtherFreeHandler), false},
      {"same target and name", Mark<int>(j, "x"), Mark<int>(j, "x"), true},
      {"same target, other name", Mark<int>(j, "x"), Mark<int>(j, "y"), false},
      {"same name, other target", Handler<>(&target, "n", [] {}), Handler<>(&otherTarget, "n", [] {}), false},
      {"member and callable on one target", Handler(&a, &Recorder::OnNone),
       Handler<>(&a, "OnNone", [&a] { a.OnNone(); }), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.name;
    // Compared in both directions, because removal depends on equality and an asymmetric
    // comparison would make the result depend on which side holds the registered handler.
    EXPECT_EQ(c.right == c.left, c.equal) << c.name;
  }
}

TEST(EventBus, EqualTextKeysFromDifferentStringObjectsAreOneKey) {
  Event bus;
  Journal j;
  // Joined at run time so that its characters lie elsewhere than those of the literal GameOver. A
  // key compared by address would fail here.
  const std::string built = std::string("Game") + "Over";
  // Eight characters with no terminating null, so a key built from the view has to respect its
  // length instead of reading on to a null byte.
  const char buffer[] = {'G', 'a', 'm', 'e', 'O', 'v', 'e', 'r'};
  const std::string_view view(buffer, sizeof buffer);
  bus.AddListener(built, Mark<>(j, "heard"));
  bus.Dispatch(view);
  bus.Dispatch("GameOver");
  bus.Dispatch(std::string(view));
  EXPECT_EQ(j.size(), 3u);
  bus.RemvoeListener(std::string(view), Mark<>(j, "heard"));
  EXPECT_EQ(HandlerCount(bus, "GameOver"), 0u);

  // Number keys compare by value whatever their type; a number is never a text.
  bus.AddListener(7, Mark<>(j, "seven"));
  j.clear();
  LogCapture log;
  bus.Dispatch(7L);
  bus.Dispatch(static_cast<std::uint8_t>(7));
  bus.Dispatch("7");
  EXPECT_EQ(j, (Journal{"seven", "seven"}));
  EXPECT_EQ(log.Count(LogSeverity::Warning, "This event key is not exist: 7"), 1);
  // A null C string is refused while the key is being built, before any bus is involved.
  EXPECT_THROW(vorn::EventKey(static_cast<const char*>(nullptr)), std::invalid_argument);
}

// Argument types must match exactly, without conversion, so even int against long is a mismatch.
// Handlers called before the mismatch are not undone and those behind it are not reached, which
// leaves just the entry before in each case.
TEST(EventBus, DispatchOfAnotherFormStopsAtTheFirstMismatchedHandler) {
  struct Case {
    const char* name;
    std::function<void(Event&, Journal&)> add;  // a matching handler, a mismatched one, a matching one
    std::function<void(Event&)> dispatch;
  };
  const Case cases[] = {
      {"int handler, array dispatch",
       [](Event& e, Journal& j) {
         // An array holding a single int is not unpacked for an int handler; it matches handlers
         // that take the array itself.
         e.AddListener("K", Mark<EventArgs>(j, "before"));
         e.AddListener("K", Mark<int>(j, "mismatch"));
         e.AddListener("K", Mark<EventArgs>(j, "after"));
       },
       [](Event& e) { e.Dispatch("K", EventArgs{1}); }},
      {"no-argument handler, int dispatch",
       [](Event& e, Journal& j) {
         e.AddListener("K", Mark<int>(j, "before"));
         e.AddListener("K", Mark<>(j, "mismatch"));
         e.AddListener("K", Mark<int>(j, "after"));
       },
       [](Event& e) { e.Dispatch("K", 1); }},
      {"int handler, long dispatch",
       [](Event& e, Journal& j) {
         e.AddListener("K", Mark<long>(j, "before"));
         e.AddListener("K", Mark<int>(j, "mismatch"));
         e.AddListener("K", Mark<long>(j, "after"));
       },
       [](Event& e) { e.Dispatch("K", 1L); }},
      {"int handler, no-argument dispatch",
       [](Event& e, Journal& j) {
         e.AddListener("K", Mark<>(j, "before"));
         e.AddListener("K", Mark<int>(j, "mismatch"));
         e.AddListener("K", Mark<>(j, "after"));
       },
       [](Event& e) { e.Dispatch("K"); }},
      {"two-argument handler, one-argument dispatch",
       [](Event& e, Journal& j) {
         e.AddListener("K", Mark<int>(j, "before"));
         e.AddListener("K", Mark<int, int>(j, "mismatch"));
         e.AddListener("K", Mark<int>(j, "after"));
       },
       [](Event& e) { e.Dispatch("K", 1); }},
      {"array handler, int dispatch",
       [](Event& e, Journal& j) {
         // The reverse holds too: a lone int is not wrapped into a one-element array for an array
         // handler.
         e.AddListener("K", Mark<int>(j, "before"));
         e.AddListener("K", Mark<EventArgs>(j, "mismatch"));
         e.AddListener("K", Mark<int>(j, "after"));
       },
       [](Event& e) { e.Dispatch("K", 1); }},
      {"string handler, C string dispatch",
       [](Event& e, Journal& j) {
         // The literal decays to const char*, which this handler takes. The std::string handler is
         // a mismatch although a string could be built from the literal.
         e.AddListener("K", Mark<const char*>(j, "before"));
         e.AddListener("K", Mark<std::string>(j, "mismatch"));
         e.AddListener("K", Mark<const char*>(j, "after"));
       },
       [](Event& e) { e.Dispatch("K", "text"); }},
  };
  for (const Case& c : cases) {
    // A new bus and journal for each case, so handlers added by one case cannot answer in the
    // next.
    Event bus;
    Journal j;
    c.add(bus, j);
    // The error comes from the dispatch, not from the setup: handlers with different argument
    // types may be added under one key without complaint.
    EXPECT_THROW(c.dispatch(bus), EventTypeMismatchError) << c.name;
    EXPECT_EQ(j, (Journal{"before"})) << c.name;
  }
}

TEST(EventBus, ErrorInsideAHandlerEndsTheDispatchAndReachesTheCaller) {
  Event bus;
  Journal j;
  bus.AddListener("K", Mark<>(j, "first"));
  bus.AddListener("K", Handler<>(&j, "thrower", [] { throw std::runtime_error("handler failed"); }));
  bus.AddListener("K", Mark<>(j, "third"));
  // The bus lets the handler's own exception type through, so the caller can catch it as thrown.
  // The third handler is not reached, which means one failing handler silences those registered
  // behind it.
  EXPECT_THROW(bus.Dispatch("K"), std::runtime_error);
  EXPECT_EQ(j, (Journal{"first"}));
}

// A change to the list being dispatched is noticed once the running handler has returned and
// before the next one starts. Only real changes count: another key, or a removal that finds
// nothing, lets the dispatch finish.
TEST(EventBus, ChangingTheDispatchedKeyFromAHandlerFailsBeforeTheNextHandler) {
  struct Case {
    const char* name;
    std::function<void(Event&, Journal&)> change;  // run by the first handler
    bool fails;
  };
  const Case cases[] = {
      {"adds under the key", [](Event& e, Journal& j) { e.AddListener("K", Mark<>(j, "late")); }, true},
      {"removes itself", [](Event& e, Journal& j) { e.RemvoeListener("K", Mark<>(j, "changer")); }, true},
      {"removes the next handler", [](Event& e, Journal& j) { e.RemvoeListener("K", Mark<>(j, "next")); },
       true},
      {"removes everything and the key",
       [](Event& e, Journal& j) {
         e.RemvoeListener("K", Mark<>(j, "changer"));
         e.RemvoeListener("K", Mark<>(j, "next"));
         // The list is already empty at this point, so this call deletes the key itself while its
         // dispatch is still under way.
         e.RemvoeListener("K", Mark<>(j, "next"));
         EXPECT_FALSE(HasKey(e, "K"));
       },
       true},
      {"adds under another key", [](Event& e, Journal& j) { e.AddListener("Other", Mark<>(j, "x")); }, false},
      {"removes a handler that is not listed",
       [](Event& e, Journal& j) { e.RemvoeListener("K", Mark<>(j, "stranger")); }, false},
  };
  for (const Case& c : cases) {
    Event bus;
    Journal j;
    // Although its callable differs, this handler equals Mark<>(j, "changer"), because named
    // handlers are compared by target and name. That is how the cases above can remove it while it
    // runs.
    bus.AddListener("K", Handler<>(&j, "changer", [&bus, &j, &c] {
                      j.push_back("changer");
                      c.change(bus, j);
                    }));
    bus.AddListener("K", Mark<>(j, "next"));
    if (c.fails) {
      EXPECT_THROW(bus.Dispatch("K"), EventListChangedError) << c.name;
      EXPECT_EQ(j, (Journal{"changer"})) << c.name;
    } else {
      EXPECT_NO_THROW(bus.Dispatch("K")) << c.name;
      EXPECT_EQ(j, (Journal{"changer", "next"})) << c.name;
    }
  }
}

TEST(EventBus, TheLastHandlerChangingItsKeyStillFails) {
  Event bus;
  Journal j;
  // There is no next handler to stop before, so the check has to be made after the last one as
  // well; otherwise this change would pass unnoticed.
  bus.AddListener("K", Handler<>(&j, "adder", [&bus, &j] { bus.AddListener("K", Mark<>(j, "late")); }));
  EXPECT_THROW(bus.Dispatch("K"), EventListChangedError);
  // The change itself stands.
  EXPECT_EQ(HandlerCount(bus, "K"), 2u);
}

// Owner records stay in place after an owner removal, so a second call walks the same three again.
// The first pass takes the handlers out and leaves empty lists; the second finds those lists empty
// and deletes the keys.
TEST(EventControlFacade, OwnerRemovalTwiceWalksTheRecordsAgainAndDeletesEmptiedKeys) {
  static int owner;
  Journal j;
  Recorder a{&j, "a"}, b{&j, "b"};
  EventControl::AddListener(&owner, "Twice.A", Handler(&a, &Recorder::OnNone));
  EventControl::AddListener(&owner, "Twice.B", Handler(&a, &Recorder::OnInt));
  // The owner is independent of the handler's target: one owner now has three records, in the
  // order A, B, A, for handlers on two recorders.
  EventControl::AddListener(&owner, "Twice.A", Handler(&b, &Recorder::OnNone));
  Event& bus = EventControl::Instance();

  LogCapture log;
  EventControl::RemvoeListener(&owner);
  // One line is written per record, not per key, so Twice.A counts twice.
  EXPECT_EQ(log.Count(LogSeverity::Message, "[Critical] RemvoeListener key: Twice.A"), 2);
  EXPECT_EQ(log.Count(LogSeverity::Message, "[Critical] RemvoeListener key: Twice.B"), 1);
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(HandlerCount(bus, "Twice.A"), 0u);
  EXPECT_EQ(HandlerCount(bus, "Twice.B"), 0u);
  EventControl::Dispatch(nullptr, "Twice.A");
  EXPECT_TRUE(j.empty());

  // Without this the lines of the first pass would be counted again with those of the second.
  log.clear();
  EventControl::RemvoeListener(&owner);
  EXPECT_EQ(log.Count(LogSeverity::Message, "[Critical] RemvoeListener key: Twice.A"), 2);
  EXPECT_EQ(log.Count(LogSeverity::Message, "[Critical] RemvoeListener key: Twice.B"), 1);
  EXPECT_FALSE(HasKey(bus, "Twice.A"));
  EXPECT_FALSE(HasKey(bus, "Twice.B"));
  // The third record meets its key already deleted by the first.
  EXPECT_EQ(log.Count(LogSeverity::Warning, "The Key Is Non-Exist In Delegate List...Twice.A"), 1);
  // The record list has not shrunk although nothing is left on the bus.
  EXPECT_EQ(EventControl::EventInfoDict().at(&owner).size(), 3u);
}

TEST(EventControlFacade, OwnerThatNeverRegisteredRemovesNothingAndWritesNothing) {
  static int stranger;
  LogCapture log;
  EventControl::RemvoeListener(&stranger);
  EXPECT_TRUE(log.lines.empty());
  // The lookup for an unknown owner must not insert an empty record list as a side effect.
  EXPECT_FALSE(EventControl::EventInfoDict().contains(&stranger));
}

TEST(EventControlFacade, TypedRemovalLeavesTheRecordForTheOwnerRemoval) {
  static int owner;
  Journal j;
  Recorder r{&j, "r"};
  EventControl::AddListener(&owner, "Typed.K", Handler(&r, &Recorder::OnInt));
  EventControl::Dispatch(&owner, "Typed.K", 4);
  // Takes the handler off the bus but leaves the owner's record, so the key stays with an empty
  // list and the 5 below reaches nobody.
  EventControl::RemvoeListener(&owner, "Typed.K", Handler(&r, &Recorder::OnInt));
  EventControl::Dispatch(&owner, "Typed.K", 5);
  EXPECT_EQ(j, (Journal{"r:4"}));
  ASSERT_EQ(EventControl::EventInfoDict().at(&owner).size(), 1u);
  // The leftover record now meets an empty list, so this removal deletes the key instead of a
  // handler.
  EventControl::RemvoeListener(&owner);
  EXPECT_FALSE(HasKey(EventControl::Instance(), "Typed.K"));
  EXPECT_EQ(vorn::KEvent::AddLuaComponent, "AddLuaComponent");
}

// A listening component as the game writes them: registers when created,
// drops everything when destroyed.
class ScoreListener : public engine::Component {
 public:
  // AddComponent constructs the component without arguments, so the test passes its journal
  // through a static, which must be set before the first dispatch.
  static inline Journal* journal = nullptr;
  void OnCreate() override {
    EventControl::AddListener(this, "Listener.Score", Handler(this, &ScoreListener::OnScore));
  }
  // Relies on OnCreate having registered with the same owner pointer. Without it the bus would
  // keep a handler whose target is gone.
  void OnDestroy() override { EventControl::RemvoeListener(this); }
  void OnScore(int points) { journal->push_back(std::to_string(points)); }
};

// Counterpart without an OnDestroy, so a handler added for it remains on the bus after the
// component is freed.
class ForgetfulListener : public engine::Component {
 public:
  static inline Journal* journal = nullptr;
  void OnScore(int points) { journal->push_back("forgetful " + std::to_string(points)); }
};

class EventBusWithWorld : public testing_support::WorldTest {};

TEST_F(EventBusWithWorld, ComponentOwnerDropsItsHandlersWhenDestroyed) {
  Journal j;
  ScoreListener::journal = &j;
  engine::SceneObject* o = engine::SceneObject::Create("listener");
  o->AddComponent<ScoreListener>();
  EventControl::Dispatch(nullptr, "Listener.Score", 3);
  o->Destroy();
  Frames(1);
  LogCapture log;
  EventControl::Dispatch(nullptr, "Listener.Score", 4);
  EXPECT_EQ(j, (Journal{"3"}));
  // No warning for a missing key either: the owner removal ran once, which empties the list but
  // keeps the key.
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(EventBusWithWorld, HandlerOfAFreedComponentIsSkippedWithAWarning) {
  Journal j;
  ForgetfulListener::journal = &j;
  Event bus;
  engine::SceneObject* o = engine::SceneObject::Create("forgetful");
  auto* listener = o->AddComponent<ForgetfulListener>();
  // The raw pointer cannot tell whether the component still exists and must not be followed after
  // the frame, so a Ref is taken while it is alive.
  const engine::Ref<ForgetfulListener> ref(listener);
  bus.AddListener("K", Handler(listener, &ForgetfulListener::OnScore));
  bus.AddListener("K", Mark<int>(j, "after"));
  o->Destroy();
  Frames(1);
  ASSERT_FALSE(ref);
  LogCapture log;
  // A dead target is not an error for the dispatch: its handler is passed over and the next one
  // still gets the 1.
  bus.Dispatch("K", 1);
  EXPECT_EQ(j, (Journal{"after"}));
  EXPECT_EQ(log.Count(LogSeverity::Warning, "skipped: its target was destroyed"), 1);
}

}  // namespace
