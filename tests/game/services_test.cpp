/*
 * Drives the ad, vibration and analytics bridges with no game screens and judges them by the calls
 * the fake phone received, the log lines and the callbacks that ran. A test picks its platform
 * first: the desktop by default, iOS by an override, or Android through Phone(). That comes before
 * the ad or vibration manager is fetched, because fetching it registers the listener or asks for
 * the native instance. The managers outlive a test, so the fixture resets them on both sides.
 * Frames and Seconds move time on, and a report made on another thread waits for them.
 */
#include <thread>

#include "screens_fixture.h"
#include "support/world_fixture.h"

namespace {

using engine::PlatformKind;
using sinkhole::AdManager;
using sinkhole::SDKManager;
using sinkhole::UMManager;
using testing_support::FakeAndroid;
using testing_support::LogLines;

// The service bridges in a bare world, on each platform.
class Services : public testing_support::WorldTest {
 public:
  // Tests that count start-up calls rely on this reset: they expect exactly one SetAdCallBack or
  // GetInstance from a manager fetched anew.
  void SetUp() override {
    WorldTest::SetUp();
    testing_support::ScreensTest::ResetServices();
  }
  // The iOS test ends with an action still pending that refers to a local of its body, so the
  // services are reset here as well as before the next test.
  void TearDown() override {
    WorldTest::TearDown();
    testing_support::ScreensTest::ResetServices();
  }
  // The returned fake is the installed one, so a test can change its ready or classes maps
  // afterwards and the bridges see it.
  std::shared_ptr<FakeAndroid> Phone() {
    auto fake = std::make_shared<FakeAndroid>();
    engine::AndroidBridge::Install(fake);
    engine::Platform::SetForTesting(PlatformKind::Android);
    return fake;
  }
};

TEST_F(Services, OffThePhoneEveryAdIsReadyAndCountsAsWatchedAtOnce) {
  LogLines log;
  AdManager* ads = AdManager::Instance();
  EXPECT_TRUE(ads->IsReady("RewardVideo"));
  // Off the phone the answer does not depend on the kind, so even an unknown name is ready.
  EXPECT_TRUE(ads->IsReady("NoSuchKind"));
  EXPECT_EQ(log.Count("IsReady: NoSuchKind -- Value: True"), 1);
  int runs = 0;
  ads->ShowAd(sinkhole::ADType::RewardVideo, [&] { ++runs; });
  EXPECT_EQ(runs, 1);  // before ShowAd returned
  EXPECT_FALSE(AdManager::AdCallback);
  // The show request is reported as an analytics event under its kind, first.
  ASSERT_GE(log.First("UM Event key:RewardVideo"), 0);
  EXPECT_LT(log.First("ShowAd:RewardVideo"), log.First("UM Event key:RewardVideo"));
  ads->ShowAd(sinkhole::ADType::Insert);  // no action: nothing to run
  EXPECT_EQ(runs, 1);
}

TEST_F(Services, OnIOSTheActionWaitsForever) {
  engine::Platform::SetForTesting(PlatformKind::IOS);
  AdManager* ads = AdManager::Instance();
  int runs = 0;
  ads->ShowAd("RewardVideo", [&] { ++runs; });
  Frames(3);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(AdManager::AdCallback);
}

// A second ShowAd replaces the action of the first, though both requests reach the phone. After
// one report first is 0 and second is 1.
TEST_F(Services, OnThePhoneOneSlotHoldsThePendingAction) {
  auto phone = Phone();
  AdManager* ads = AdManager::Instance();
  ASSERT_EQ(phone->CallsOf("SetAdCallBack").size(), 1u);
  ASSERT_TRUE(phone->listener);
  EXPECT_EQ(phone->listener->interfaceName(), "com.vornsoft.ad.AdListener");

  phone->ready["RewardVideo"] = false;
  EXPECT_FALSE(ads->IsReady("RewardVideo"));
  EXPECT_TRUE(ads->IsReady("Banner"));

  int first = 0, second = 0;
  ads->ShowAd("RewardVideo", [&] { ++first; });
  ads->ShowAd("RewardVideo", [&] { ++second; });
  EXPECT_EQ(phone->Shown(), (std::vector<std::string>{"RewardVideo", "RewardVideo"}));
  EXPECT_EQ(first + second, 0);  // nothing until the service reports
  phone->Rewarded(false);        // a false report completes the request too
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  phone->Rewarded();  // nothing pending: nothing runs
  EXPECT_EQ(second, 1);

  // A show without an action leaves an unreported one in place.
  int rewarded = 0;
  ads->ShowAd("RewardVideo", [&] { ++rewarded; });
  ads->ShowAd("Insert");
  // The last ad shown was Insert, yet the RewardVideo action runs: a report is not matched to the
  // kind that was asked for.
  phone->Rewarded();
  EXPECT_EQ(rewarded, 1);

  ads->CloseBanner();
  ads->CloseNative();
  EXPECT_EQ(phone->CallsOf("CloseBanner").size(), 1u);
  EXPECT_EQ(phone->CallsOf("CloseNative").size(), 1u);
}

TEST_F(Services, AReportFromAnotherThreadRunsOnTheMainLoopAtTheNextFrame) {
  auto phone = Phone();
  AdManager* ads = AdManager::Instance();
  std::thread::id ranOn;
  int runs = 0;
  ads->ShowAd("RewardVideo", [&] {
    ++runs;
    ranOn = std::this_thread::get_id();
  });
  std::thread service([&] { phone->Rewarded(); });
  // The join proves that the report has already returned, so a count of 0 below means the action
  // was deferred and not merely late.
  service.join();
  EXPECT_EQ(runs, 0);
  Frames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  Frames(2);
  EXPECT_EQ(runs, 1);
}

TEST_F(Services, OnAPhoneWithoutTheAdServiceNothingIsShownOrRun) {
  auto phone = Phone();
  // Emptied before the manager is fetched, so it finds no ad class from the start. Readiness then
  // falls back to true, while a show is logged and its action is not run.
  phone->classes.clear();
  LogLines log;
  AdManager* ads = AdManager::Instance();
  EXPECT_TRUE(ads->IsReady("RewardVideo"));
  int runs = 0;
  ads->ShowAd("RewardVideo", [&] { ++runs; });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(log.Count("ShowAd:RewardVideo"), 1);
  EXPECT_EQ(log.Count("UM Event key:RewardVideo"), 1);
  EXPECT_TRUE(phone->CallsOf("ShowAd").empty());
}

TEST_F(Services, VibrationIsDroppedWhenOffAndWithinTheLockTime) {
  auto phone = Phone();
  LogLines log;
  SDKManager* sdk = SDKManager::Instance();
  const auto get = phone->CallsOf("GetInstance");
  ASSERT_EQ(get.size(), 1u);
  EXPECT_EQ(std::get<std::string>(get[0].args.at(0)), "[SDKManager]");

  SDKManager::IsVibrate = false;
  sdk->Vibrate(20);
  EXPECT_EQ(log.Count("Vibrate:"), 0);
  EXPECT_TRUE(phone->CallsOf("SetVibrator").empty());

  SDKManager::IsVibrate = true;
  sdk->Vibrate(20);
  Seconds(0.1);
  sdk->Vibrate(20);
  // The second request is logged but not sent, so the lock is checked after the log line. The
  // switch is checked before it, as the count of 0 above shows.
  EXPECT_EQ(log.Count("Vibrate:20"), 2);
  auto calls = phone->CallsOf("SetVibrator");
  ASSERT_EQ(calls.size(), 1u);
  // Calls go to the object that GetInstance handed back, not to the class.
  EXPECT_EQ(calls[0].target, "#42");
  EXPECT_EQ(std::get<std::vector<int64_t>>(calls[0].args.at(0)), (std::vector<int64_t>{0, 10}));
  EXPECT_EQ(std::get<int32_t>(calls[0].args.at(1)), -1);
  Seconds(0.15);  // 0.25 s after the first
  sdk->Vibrate(20);
  EXPECT_EQ(phone->CallsOf("SetVibrator").size(), 2u);
}

TEST_F(Services, AnalyticsGoToThePhoneAndAlwaysToTheLog) {
  LogLines log;
  UMManager::Init();
  UMManager::Event("LoginCount");
  EXPECT_EQ(log.Count("UM Event key:LoginCount"), 1);  // the desktop only logs

  auto phone = Phone();
  UMManager::Event("Early");  // before Init on the phone: only logged
  EXPECT_TRUE(phone->CallsOf("Event").empty());
  // The earlier Init on the desktop does not count for the phone, so it is called again after the
  // switch. Early is not sent later either: exactly two events arrive.
  UMManager::Init();
  UMManager::Event(sinkhole::UMEvent::Shop);
  UMManager::Instance().Event("Level", "3");
  const auto events = phone->CallsOf("Event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].target, "com.vornsoft.um.UMManager");
  EXPECT_EQ(events[0].args, (engine::AndroidArgs{std::string("ShopCount")}));
  EXPECT_EQ(events[1].args, (engine::AndroidArgs{std::string("Level"), std::string("3")}));
  EXPECT_EQ(log.Count("UM Event key:Level -- str:3"), 1);
}

}  // namespace
