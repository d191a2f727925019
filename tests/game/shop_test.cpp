/*
 * Drives the skin shop with scripted taps in a booted game, then runs the trail effect alone in a
 * small world. The shop tests boot to the menu, write coins or owned skins straight into the
 * shared CommonData::UserData, open the shop and compare that record with what the panels show.
 * Opening comes after those writes in most tests, because a page takes its state from the record
 * when it is shown. Where a button is hidden, its handler is called directly to show that it
 * refuses on its own.
 */
#include <set>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/holes/skin_effect.h"
#include "game/widgets/screen_util.h"
#include "presentation/effects/gradient_disappeared.h"
#include "screens_fixture.h"
#include "support/world_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::UiCoinPanel;
using sinkhole::UiSkinPanel;
using sinkhole::UiTeshuPanel;
using testing_support::ScreensTest;

class Shop : public ScreensTest {
 public:
  // Uses EXPECT because gtest's ASSERT macros need a void function. The result is null when the
  // shop is not active after 0.4 s (24 frames), so callers check it before going on.
  UiSkinPanel* Open() {
    EXPECT_TRUE(Tap("Btn_Skin", Menu()));
    Seconds(0.4);
    return ScreensTest::Shop();
  }
  // A failed ASSERT here leaves this helper but not the test that called it.
  void Close(UiSkinPanel* shop) {
    ASSERT_TRUE(Tap("Btn_Close", shop));
    Seconds(0.4);
  }
  // Reads the own flag of the button's ActiveImg child. A missing button or child also gives
  // false, so a false result alone does not prove that the button is there but dimmed.
  static bool Lit(vorn::UiPanel* page, const char* button) {
    engine::SceneObject* b = sinkhole::FindChild(page->object(), button);
    engine::SceneObject* lit = b ? sinkhole::FindChild(*b, "ActiveImg") : nullptr;
    return lit && lit->activeSelf();
  }
  static bool Owned(int id) {
    const auto& l = CommonData::UserData.SkinList;
    return std::find(l.begin(), l.end(), id) != l.end();
  }
};

TEST_F(Shop, CoinSkinsCostMoreWithEachPurchaseUntilNoneIsLeft) {
  BootToMenu();
  // Created after the boot, because start-up switches the log off and the purchase events counted
  // below would be lost.
  testing_support::LogLines log;
  // Nine purchases cost 250 * (1 + ... + 9) = 11250, leaving 8750. The test therefore ends because
  // the skins run out, not the coins.
  CommonData::UserData.Coin = 20000;
  UiSkinPanel* shop = Open();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(Tap("Btn_Coin", shop));
  UiCoinPanel* page = shop->CoinPanel.get();
  ASSERT_TRUE(Visible("UiCoinPanel", shop));
  std::set<int> bought;
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(page->Cost, 250 * k);
    EXPECT_EQ(page->Cost_Lab->text, std::to_string(250 * k));
    ASSERT_TRUE(Lit(page, "Btn_Buy"));
    // Taken before the tap so that the price is checked as a difference. In round 3, for example,
    // 18500 - 750 + 250 - 250 makes no sense as a fixed label, while coins - 750 follows whatever
    // came before.
    const int coins = CommonData::UserData.Coin;
    EXPECT_EQ(shop->Lab_Coin->text, std::to_string(coins));  // the balance paid from
    ASSERT_TRUE(Tap("Btn_Buy", page)) << k;
    EXPECT_EQ(CommonData::UserData.Coin, coins - 250 * k);
    EXPECT_EQ(shop->Lab_Coin->text, std::to_string(coins - 250 * k));
    const int id = CommonData::UserData.CurSkinId;
    EXPECT_TRUE(CommonData::IsCoin(id));
    // insert().second is false for an id already in the set, which catches a repeated draw
    // whatever order the skins come in.
    EXPECT_TRUE(bought.insert(id).second) << "a skin already owned was sold again";
    EXPECT_EQ(mgr().SkinObj->name(), "skin_" + std::to_string(id));
    EXPECT_FALSE(page->Item(id)->locked());
    EXPECT_FALSE(page->Item(id)->Lock->activeSelf());
    ASSERT_NE(Unlock(), nullptr);  // the celebration
    EXPECT_EQ(Unlock()->SkinImg->sprite, "Textures/UI/Skins/skin_" + std::to_string(id));
    Seconds(0.3);
    ASSERT_TRUE(Tap("Btn_Use", Unlock()));
    // The popup has to be gone before the next round, or the check for a new celebration would be
    // met by this old one.
    EXPECT_EQ(Unlock(), nullptr);
  }
  EXPECT_EQ(CommonData::UserData.Coin, 20000 - 250 * 45);
  EXPECT_FALSE(Visible("Btn_Buy", page));
  EXPECT_EQ(log.Count("UM Event key:CoinBuy"), 9);
  // Every coin skin once, in the order bought, after the classics.
  const auto& list = CommonData::UserData.SkinList;
  // Six classics plus nine coin skins. This is an ASSERT because begin() + 6 below needs at least
  // six entries.
  ASSERT_EQ(list.size(), 15u);
  EXPECT_EQ(std::set<int>(list.begin() + 6, list.end()),
            std::set<int>(CommonData::CoinList.begin(), CommonData::CoinList.end()));
  // Called directly because the hidden button cannot be tapped.
  page->CoinBuy();  // nothing left: nothing taken
  EXPECT_EQ(CommonData::UserData.Coin, 20000 - 250 * 45);
}

TEST_F(Shop, TooFewCoinsAndLockedSkinsChangeNothing) {
  BootToMenu();
  // One coin short of the first price, 250.
  CommonData::UserData.Coin = 249;
  UiSkinPanel* shop = Open();
  ASSERT_TRUE(Tap("Btn_Coin", shop));
  UiCoinPanel* page = shop->CoinPanel.get();
  EXPECT_FALSE(Lit(page, "Btn_Buy"));
  // The tap succeeds although the button is unlit: it is still an active widget, so the refusal
  // has to come from the purchase code.
  ASSERT_TRUE(Tap("Btn_Buy", page));
  EXPECT_EQ(CommonData::UserData.Coin, 249);
  EXPECT_EQ(CommonData::UserData.SkinList.size(), 6u);
  EXPECT_EQ(Unlock(), nullptr);

  EXPECT_TRUE(page->Item(5)->locked());
  ASSERT_TRUE(Tap("5", page));  // a locked skin: nothing
  EXPECT_EQ(CommonData::UserData.CurSkinId, 101);
  // Changes the record behind the page's back. The page learns of it when its tab is tapped again.
  CommonData::UserData.SkinList.push_back(5);
  ASSERT_TRUE(Tap("Btn_Coin", shop));  // shown again: the owned one is no longer dimmed
  EXPECT_FALSE(page->Item(5)->locked());
  ASSERT_TRUE(Tap("5", page));
  EXPECT_EQ(CommonData::UserData.CurSkinId, 5);
  EXPECT_TRUE(Visible("UseingObj", page));
  EXPECT_EQ(mgr().SkinObj->name(), "skin_5");

  ASSERT_TRUE(Tap("Btn_Classic", shop));
  ASSERT_TRUE(Tap("104", shop->ClassicPanel.get()));  // classics need no purchase
  EXPECT_EQ(CommonData::UserData.CurSkinId, 104);
}

TEST_F(Shop, OpensOnThePageOfTheWornSkinAndEveryThirdOpeningAsksForAVideo) {
  // Must come before the boot, so that the game finds the Android platform and the fake bridge
  // when it starts.
  auto phone = UseAndroid();
  BootToMenu();
  CommonData::UserData.SkinList.push_back(20);
  CommonData::UserData.CurSkinId = 20;
  int fullScreen = 0;
  for (int opening = 1; opening <= 6; ++opening) {
    UiSkinPanel* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(Visible("UiTeshuPanel", shop));
    EXPECT_FALSE(Visible("UiCoinPanel", shop));
    EXPECT_FALSE(sinkhole::FindChild(*shop->Btn_Teshu, "GrayImg")->activeSelf());
    EXPECT_TRUE(sinkhole::FindChild(*shop->Btn_Coin, "GrayImg")->activeSelf());
    const auto shown = phone->Shown();
    fullScreen = static_cast<int>(std::count(shown.begin(), shown.end(), "FullScreenVideo"));
    // Shown() accumulates over the whole test, and integer division gives the expected total: 0
    // for openings 1 and 2, 1 for 3 to 5, and 2 for 6.
    EXPECT_EQ(fullScreen, opening / 3) << opening;
    // The count goes on from one opening to the next, so closing the shop must not reset it.
    EXPECT_EQ(shop->cnt, opening);
    Close(shop);
    ASSERT_NE(Menu(), nullptr);
  }
}

TEST_F(Shop, SpecialSkinsComeFromVideosAndTheButtonGoesWhenAllAreOwned) {
  BootToMenu();
  testing_support::LogLines log;
  for (int id : CommonData::TeshuList) {
    // Leaves 27 as the sole special skin to win, which makes the result certain.
    if (id != 27) CommonData::UserData.SkinList.push_back(id);
  }
  UiSkinPanel* shop = Open();
  ASSERT_TRUE(Tap("Btn_Teshu", shop));
  UiTeshuPanel* page = shop->TeshuPanel.get();
  EXPECT_TRUE(Lit(page, "Btn_Ad"));
  ASSERT_TRUE(Tap("Btn_Ad", page));  // the last one left, granted at once off the phone
  EXPECT_EQ(CommonData::UserData.CurSkinId, 27);
  EXPECT_TRUE(Owned(27));
  EXPECT_EQ(log.Count("UM Event key:RewardAdBuy"), 1);
  EXPECT_FALSE(Visible("Btn_Ad", page));
  ASSERT_NE(Unlock(), nullptr);
  ASSERT_TRUE(Tap("Btn_Use", Unlock()));
  // With nothing left to win, the call must add no entry: six classics and nine special skins stay
  // at 15.
  page->AdBuy();  // nothing left
  EXPECT_EQ(CommonData::UserData.SkinList.size(), 15u);
}

TEST_F(Shop, ClosingAndReopeningQuicklyLeavesTheShopOpen) {
  BootToMenu();
  UiSkinPanel* shop = Open();
  ASSERT_TRUE(Tap("Btn_Close", shop));
  // Four frames are far fewer than the 24 that Close() allows, so the shop is still sliding out
  // while the menu is already active.
  Frames(4);
  ASSERT_NE(Menu(), nullptr);
  // The sliding shop still covers the menu: a tap there reaches nothing.
  ASSERT_TRUE(Tap("Btn_Skin", Menu()));
  // Tap() returns true once it finds the widget, even if something covers it. The unchanged
  // opening count is what shows that the press did not arrive.
  EXPECT_EQ(shop->cnt, 1);
  // Opened again from code all the same, the closing slide must not win.
  Menu()->BtnClick(sinkhole::FindChild(Menu()->object(), "Btn_Skin"));
  // Longer than the usual 0.4 s, so a leftover closing slide would have had time to finish and
  // hide the shop.
  Seconds(0.6);
  ASSERT_NE(ScreensTest::Shop(), nullptr);
  EXPECT_EQ(shop->TrBottom->transform().localPosition(), engine::Vec3(0));
  EXPECT_TRUE(Visible("Btn_Close", shop));
  Close(shop);
  EXPECT_EQ(ScreensTest::Shop(), nullptr);
  ASSERT_TRUE(Menu() && Menu()->shownState());
}

TEST_F(Shop, AnUnlockWithoutAPictureShowsNothing) {
  BootToMenu();
  auto* unlock = vorn::PanelRoot::PopPanel()->NewChildPanel<sinkhole::UiSkinUnlockPanel>(
      sinkhole::UiSkinUnlockPanel::kPath);
  ASSERT_NE(unlock, nullptr);
  // The panel is hidden, not destroyed, since the same pointer is used again for skin 16.
  unlock->SetInfo(101);  // classic skins have no shop picture
  Frames(1);
  EXPECT_EQ(Unlock(), nullptr);
  unlock->SetInfo(16);
  EXPECT_NE(Unlock(), nullptr);
}

// The trail of a special skin.
class Trail : public testing_support::WorldTest {};

TEST_F(Trail, FiveSpritesCycleFadingByTheHoleSize) {
  // A fixed seed makes the random sizes and places repeatable.
  engine::Random::Seed(5);
  engine::SceneObject* hole = engine::SceneObject::Create("TrModel");
  hole->transform().SetLocalScale(4);
  hole->transform().SetPosition({3, 0, 50});
  engine::SceneObject* root = engine::SceneObject::Create("Trail");
  root->transform().SetLocalScale(4);
  for (int i = 0; i < 5; ++i) engine::SceneObject::Create("Mark", root)->AddComponent<engine::Image>();
  auto* trail = root->AddComponent<sinkhole::SkinEffect>();
  trail->SetEffect({1, 0, 0, 1}, hole);
  EXPECT_FLOAT_EQ(trail->JiangeTime, 0.1f);
  Frames(1);
  EXPECT_FLOAT_EQ(trail->JiangeTime, 0.2f);
  std::vector<int> order{trail->CurIndex};  // the first sprite shows at once
  for (int frame = 0; frame < 60 * 2; ++frame) {
    const int before = trail->CurIndex;
    Frames(1);
    // A changed index marks the frame in which a sprite was placed, so its fresh values are read
    // before it fades further.
    if (trail->CurIndex == before) continue;
    order.push_back(trail->CurIndex);
    engine::SceneObject* mark = root->children()[static_cast<size_t>(trail->CurIndex)];
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_NEAR(mark->GetComponent<sinkhole::GradientDisappeared>()->GradientIndex, 0.02f, 1e-6);
    const float size = mark->transform().localScale().x;
    // The bounds follow the hole's scale of 4: sizes run from half of it to all of it, and offsets
    // reach half of it, so x stays within 1 to 5 and z within 48 to 52.
    EXPECT_GE(size, 2);
    EXPECT_LE(size, 4);
    const engine::Vec3 p = mark->transform().position();
    EXPECT_LE(std::fabs(p.x - 3), 2 + 1e-4);
    EXPECT_LE(std::fabs(p.z - 50), 2 + 1e-4);
    EXPECT_EQ(mark->GetComponent<engine::Image>()->color.r, 1);
  }
  ASSERT_GE(order.size(), 6u);
  // The cycle starts at index 1 and wraps from 4 to 0. Six entries are enough to see the wrap and
  // the sprite after it.
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

}  // namespace
