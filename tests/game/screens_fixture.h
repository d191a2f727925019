#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/language.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/scripted_pointer.h"
#include "framework/core/log.h"
#include "framework/ui/ui_panel.h"
#include "game/screens/ui_exit_tips_panel.h"
#include "game/screens/ui_gk_play_panel.h"
#include "game/screens/ui_gk_resurrect_panel.h"
#include "game/screens/ui_menu_panel.h"
#include "game/screens/ui_notice_panel.h"
#include "game/screens/ui_result_panel.h"
#include "game/screens/ui_setting_panel.h"
#include "game/skins/ui_new_skin_panel.h"
#include "game/skins/ui_skin_panel.h"
#include "game/skins/ui_skin_unlock_panel.h"
#include "game_fixture.h"
#include "services/services.h"

namespace testing_support {

// The phone's side of the bridge, recorded: every call with its arguments,
// and the answers the test gives ("IsReady" per ad kind).
class FakeAndroid final : public engine::AndroidBridge {
 public:
  struct CallRecord {
    std::string target;  // class name, or "#<object id>"
    std::string method;
    engine::AndroidArgs args;
  };

  std::vector<std::string> classes{"com.vornsoft.ad.AdAdapter", "com.vornsoft.sdk.SdkManager",
                                   "com.vornsoft.um.UMManager"};
  std::map<std::string, bool> ready;  // ad kind -> answer of "IsReady"; true when absent
  engine::AndroidObject sdkInstance{42};

  bool HasClass(std::string_view className) override {
    return std::find(classes.begin(), classes.end(), className) != classes.end();
  }
  engine::AndroidValue CallStatic(std::string_view className, std::string_view method,
                                  const engine::AndroidArgs& args) override {
    Record(std::string(className), method, args);
    if (method == "IsReady") {
      const std::string key = std::get<std::string>(args.at(0));
      auto it = ready.find(key);
      return it == ready.end() || it->second;
    }
    if (method == "GetInstance") return sdkInstance;
    if (method == "SetAdCallBack") listener = std::get<std::shared_ptr<engine::AndroidProxy>>(args.at(0));
    return {};
  }
  engine::AndroidValue Call(const engine::AndroidObject& target, std::string_view method,
                            const engine::AndroidArgs& args) override {
    Record("#" + std::to_string(target.id), method, args);
    return {};
  }
  engine::AndroidValue GetStatic(std::string_view, std::string_view) override { return {}; }

  std::vector<CallRecord> CallsOf(std::string_view method) const {
    std::lock_guard lock(mutex_);
    std::vector<CallRecord> out;
    for (const auto& c : calls_) {
      if (c.method == method) out.push_back(c);
    }
    return out;
  }
  // The ad kinds asked for with "ShowAd", in order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& c : CallsOf("ShowAd")) out.push_back(std::get<std::string>(c.args.at(0)));
    return out;
  }
  // The ad service reports the end of a shown ad.
  void Rewarded(bool state = true) { listener->Invoke("OnRewarded", {state}); }

  std::shared_ptr<engine::AndroidProxy> listener;

 private:
  void Record(std::string target, std::string_view method, const engine::AndroidArgs& args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(target), std::string(method), args});
  }
  mutable std::mutex mutex_;
  std::vector<CallRecord> calls_;
};

// The framework log's lines while the test runs (the game switches the log
// off at start-up; this turns it back on).
class LogLines {
 public:
  LogLines() {
    vorn::Log::IsOpen = true;
    id_ = engine::AddLogSink([this](engine::LogSeverity, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LogLines() {
    engine::RemoveLogSink(id_);
    vorn::Log::IsOpen = false;
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // Lines containing `part`.
  int Count(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [part](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  // Index of the first line containing `part`, -1 if none.
  int First(std::string_view part) const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].find(part) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int id_ = 0;
};

// The game started as a player starts it, and played through its screens
// with the scripted pointer.
class ScreensTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    ResetServices();
    engine::Language::Override("en");
    // The save's one-second tick counts game frames, as if each took 1/60 s.
    sinkhole::LocalDataMgr::SetClockForTesting([this] {
      const int64_t frames = world ? world->time().frameCount : 0;
      return std::chrono::steady_clock::time_point() + std::chrono::microseconds(frames * 1000000 / 60);
    });
  }
  void TearDown() override {
    GameTest::TearDown();
    ResetServices();
    engine::Language::Override("");
  }

  static void ResetServices() {
    sinkhole::AdManager::AdCallback = nullptr;
    engine::Platform::SetForTesting(engine::PlatformKind::Desktop);
    engine::AndroidBridge::Install(nullptr);
    sinkhole::SDKManager::IsVibrate = true;
    sinkhole::UMManager::UM.reset();
    sinkhole::UiExitTipsPanel::ClearQuitRequest();
    vorn::Log::IsOpen = false;
  }

  // Pretends to be a phone, with the fake bridge, from the start of the game.
  std::shared_ptr<FakeAndroid> UseAndroid() {
    auto fake = std::make_shared<FakeAndroid>();
    engine::AndroidBridge::Install(fake);
    engine::Platform::SetForTesting(engine::PlatformKind::Android);
    return fake;
  }

  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  // Start-up, the splash, and the menu with its groups slid in.
  void BootToMenu() {
    Boot();
    Seconds(3.6);
    ASSERT_NE(Menu(), nullptr);
  }

  template <class T>
  static T* Shown(vorn::UiPanel* layer) {
    if (!layer) return nullptr;
    T* p = layer->GetChildPanel<T>();
    return p && p->object().activeInHierarchy() ? p : nullptr;
  }
  static sinkhole::UiMenuPanel* Menu() { return Shown<sinkhole::UiMenuPanel>(vorn::PanelRoot::WinPanel()); }
  static sinkhole::UiGKPlayPanel* Hud() {
    return Shown<sinkhole::UiGKPlayPanel>(vorn::PanelRoot::WinPanel());
  }
  static sinkhole::UiResultPanel* Result() {
    return Shown<sinkhole::UiResultPanel>(vorn::PanelRoot::WinPanel());
  }
  static sinkhole::UiSkinPanel* Shop() { return Shown<sinkhole::UiSkinPanel>(vorn::PanelRoot::WinPanel()); }
  static sinkhole::UiNewSkinPanel* Offer() {
    return Shown<sinkhole::UiNewSkinPanel>(vorn::PanelRoot::PopPanel());
  }
  static sinkhole::UiSkinUnlockPanel* Unlock() {
    return Shown<sinkhole::UiSkinUnlockPanel>(vorn::PanelRoot::PopPanel());
  }
  static sinkhole::UiGKResurrectPanel* Prompt() {
    sinkhole::UiGKPlayPanel* hud = Hud();
    return hud ? Shown<sinkhole::UiGKResurrectPanel>(hud) : nullptr;
  }

  static engine::ScriptedPointer& Pointer() { return engine::ScriptedPointer::Get(); }
  // Taps the active widget of that name below `root` and runs until the tap
  // is over; false when there is no such widget to tap.
  bool Tap(const char* name, vorn::UiPanel* root) {
    if (!Pointer().Tap(name, root ? &root->object() : nullptr)) return false;
    Frames(static_cast<int>(Pointer().framesLeft()) + 1);
    return true;
  }
  // The widget is there and active.
  static bool Visible(const char* name, vorn::UiPanel* root) {
    return engine::ScriptedPointer::FindWidget(name, root ? &root->object() : nullptr) != nullptr;
  }
  void RunPointer() { Frames(static_cast<int>(Pointer().framesLeft()) + 1); }

  // From the menu into a level, the hole waiting for the first drag.
  void StartFromMenu() {
    ASSERT_TRUE(Tap("Btn_Start", Menu()));
    Seconds(0.5);
    ASSERT_NE(Hud(), nullptr);
  }
  // A finger down on the drag area that has moved past the drag threshold
  // straight up (which starts the run without steering).
  void Grip() {
    grip_ = {360, 520};
    Pointer().Press(grip_);
    grip_.y += 12;
    Pointer().Move(grip_);
    RunPointer();
  }
  void DragBy(float dx) {
    grip_.x += dx;
    Pointer().Move(grip_);
    RunPointer();
  }
  void Lift() {
    Pointer().Release(grip_);
    RunPointer();
  }

  // The save file as the game last wrote it.
  std::string SaveText() const {
    std::ifstream in(SavePath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  sinkhole::UserData SavedRecord() const {
    auto parsed = sinkhole::UserData::FromJson(SaveText());
    return parsed ? *parsed : sinkhole::UserData{};
  }

 private:
  engine::Vec2 grip_{360, 520};
};

}  // namespace testing_support
