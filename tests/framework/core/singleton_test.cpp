/*
 * Checks how scene singletons are created, replaced and cleared, and how the levelled log formats
 * its lines and obeys its switches. The singletons live in the fixture's world, but the buffer
 * listing them is static, so tests that count its entries clear it first. The log tests read the
 * output through a sink of their own and put the global switches back when they end.
 */
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "framework/core/log.h"
#include "framework/core/singleton.h"
#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using vorn::Log;
using vorn::SceneSingleton;
using vorn::SingletonBuffer;

// Needs no members: Instance comes from the base through the type parameter, and the type's name
// becomes the object name in brackets.
class Manager : public SceneSingleton<Manager> {};

class Singletons : public testing_support::WorldTest {};

TEST_F(Singletons, InstanceCreatesOnePersistentObjectNamedAfterTheType) {
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->object().name(), "[Manager]");
  EXPECT_TRUE(m->object().persistent());
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_EQ(world->FindAll<Manager>().size(), 1u);
}

TEST_F(Singletons, SecondCopyDestroysItsOwnObjectAndBothAreOffered) {
  Manager* first = Manager::Instance();
  // Emptied after the first instance exists and then given that instance by hand, so the count
  // starts at one whatever earlier code had listed.
  SingletonBuffer::SingleBuffer().clear();
  SingletonBuffer::AddSingle(first);
  SceneObject* scene = SceneObject::Create("scene copy");
  Manager* second = scene->AddComponent<Manager>();
  // Bound after the duplicate has already marked its own object for destruction, so the Ref reads
  // as null at once. The buffer's entry for the duplicate is checked before a frame runs, while it
  // can still be compared.
  Ref<SceneObject> copy(scene);
  EXPECT_EQ(SingletonBuffer::SingleBuffer().size(), 2u);
  EXPECT_EQ(SingletonBuffer::SingleBuffer()[1].get(), second);
  EXPECT_TRUE(copy.isNull());
  EXPECT_EQ(Manager::Instance(), first);
  Frames(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(Manager::Instance(), first);
  // Offering the same component again changes nothing.
  SingletonBuffer::AddSingle(first);
  EXPECT_EQ(SingletonBuffer::SingleBuffer().size(), 2u);
}

TEST_F(Singletons, ADestroyedInstanceIsReplacedOnNextAccess) {
  Manager* first = Manager::Instance();
  first->object().Destroy();
  // No frame has run since Destroy, so an instance that is merely marked for destruction must
  // already count as gone.
  Manager* fresh = Manager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(Ref<Manager>(fresh), Ref<Manager>());
  EXPECT_FALSE(Ref<Manager>(first).isNull() && fresh == first);
  // A component already in the scene is found instead of making a new object.
  fresh->object().Destroy();
  SceneObject* placed = SceneObject::Create("placed");
  // The previous instance was destroyed beforehand, so this component does not take itself for a
  // duplicate and stays.
  Manager* inScene = placed->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), inScene);
}

TEST_F(Singletons, ClearDestroysEveryListedObject) {
  // Cleared before both singletons are created, so that their creation is what lists them; Clear
  // reaches only objects in the buffer.
  SingletonBuffer::SingleBuffer().clear();
  Ref<Manager> m(Manager::Instance());
  Ref<vorn::CommonSingleton> c(vorn::CommonSingleton::Instance());
  SingletonBuffer::Clear();
  Frames(1);
  EXPECT_FALSE(m);
  EXPECT_FALSE(c);
  EXPECT_TRUE(SingletonBuffer::SingleBuffer().empty());
}

// The sink writes through this object's address, so the destructor has to remove it before the
// vector goes away.
struct LogLines {
  std::vector<std::pair<engine::LogSeverity, std::string>> lines;
  int sink;
  LogLines() {
    sink = engine::AddLogSink([this](engine::LogSeverity s, std::string_view l) { lines.emplace_back(s, l); });
  }
  ~LogLines() { engine::RemoveLogSink(sink); }
};

// Turns on all seven global switches for one scope. Restoring them in the destructor also covers a
// test that leaves early through a failed ASSERT. Both pointer lists must keep the same order,
// because saved values are matched by index.
struct LogSwitches {
  bool saved[7];
  LogSwitches() {
    bool* s[] = {&Log::IsOpen, &Log::IsInfo, &Log::IsDebug, &Log::IsWarning, &Log::IsError, &Log::IsExcept,
                 &Log::IsCritical};
    for (int i = 0; i < 7; ++i) {
      saved[i] = *s[i];
      *s[i] = true;
    }
  }
  ~LogSwitches() {
    bool* s[] = {&Log::IsOpen, &Log::IsInfo, &Log::IsDebug, &Log::IsWarning, &Log::IsError, &Log::IsExcept,
                 &Log::IsCritical};
    for (int i = 0; i < 7; ++i) *s[i] = saved[i];
  }
};

TEST(LogTest, LevelsPrefixesColoursAndSeverities) {
  LogSwitches switches;
  struct Case {
    void (*write)(const char*);
    const char* expected;
    engine::LogSeverity severity;
  };
  // Only Warning and Error have an engine severity of their own. The other four arrive as Message,
  // so their prefix and colour are what tells them apart.
  const Case cases[] = {
      {[](const char* x) { Log::Debug(x); }, "<color=#FFFFFF>[Debug] x</color>", engine::LogSeverity::Message},
      {[](const char* x) { Log::Info(x); }, "<color=#0BCD32>[Info] x</color>", engine::LogSeverity::Message},
      {[](const char* x) { Log::Warning(x); }, "<color=#DBDB00>[Warning] x</color>", engine::LogSeverity::Warning},
      {[](const char* x) { Log::Error(x); }, "<color=#D40909>[Error] x</color>", engine::LogSeverity::Error},
      {[](const char* x) { Log::Except(x); }, "<color=#0707D2>[Except] x</color>", engine::LogSeverity::Message},
      {[](const char* x) { Log::Critical(x); }, "<color=#878787>[Critical] x</color>",
       engine::LogSeverity::Message},
  };
  for (const Case& c : cases) {
    // A new sink for each case, so index 0 is the line just written.
    LogLines log;
    c.write("x");
    ASSERT_EQ(log.lines.size(), 1u) << c.expected;
    EXPECT_EQ(log.lines[0].second, c.expected);
    EXPECT_EQ(log.lines[0].first, c.severity) << c.expected;
  }
}

TEST(LogTest, SwitchesSilenceLevels) {
  LogSwitches switches;
  LogLines log;
  // The master switch overrides the others: all six levels fall silent although their own switches
  // are still on.
  Log::IsOpen = false;
  Log::Debug("a");
  Log::Info("a");
  Log::Warning("a");
  Log::Error("a");
  Log::Except("a");
  Log::Critical("a");
  EXPECT_TRUE(log.lines.empty());
  Log::IsOpen = true;
  Log::IsDebug = false;
  Log::Debug("hidden");
  // Arguments are joined without separators, so the spaces are passed explicitly. A float prints
  // in short form, 0.5, and true as True.
  Log::Info("shown ", 3, " ", 0.5f, " ", true);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, "<color=#0BCD32>[Info] shown 3 0.5 True</color>");
}

}  // namespace
