#include <algorithm>
#include <string>

#include "framework/core/log.h"
#include "game/state/common_data.h"
#include "game_fixture.h"

namespace {

using sinkhole::CommonData;
using sinkhole::ConfigMgr;
using testing_support::GameTest;

TEST_F(GameTest, SkinGroupsAndTheirTable) {
  EXPECT_FALSE(CommonData::IsCoin(6));
  EXPECT_TRUE(CommonData::IsCoin(13));
  EXPECT_TRUE(CommonData::IsClassic(101));
  EXPECT_FALSE(CommonData::IsClassic(16));
  EXPECT_TRUE(CommonData::IsTeshu(28));
  // The whole special group must be owned, whatever else is.
  CommonData::UserData.SkinList = {101, 1, 2, 3};
  for (size_t i = 0; i + 1 < CommonData::TeshuList.size(); ++i) {
    CommonData::UserData.SkinList.push_back(CommonData::TeshuList[i]);
  }
  EXPECT_FALSE(CommonData::IsTeshuFinish());
  CommonData::UserData.SkinList.push_back(CommonData::TeshuList.back());
  EXPECT_TRUE(CommonData::IsTeshuFinish());

  // Every skin the game can show has a row naming a hole template, a colour and an effect.
  ConfigMgr::Init();
  std::vector<int> all = CommonData::ClassisList;
  all.insert(all.end(), CommonData::CoinList.begin(), CommonData::CoinList.end());
  all.insert(all.end(), CommonData::TeshuList.begin(), CommonData::TeshuList.end());
  for (int id : all) {
    const auto* row = ConfigMgr::SkinRow(id);
    ASSERT_NE(row, nullptr) << id;
    ASSERT_EQ(row->size(), 4u) << id;
    EXPECT_EQ((*row)[0], std::to_string(id));
    EXPECT_EQ((*row)[2].size(), 6u) << id;
    EXPECT_EQ(!(*row)[3].empty(), CommonData::IsTeshu(id)) << "only the special skins leave a trail";
  }
}

TEST_F(GameTest, AFirstStartAppliesTheDefaultRecord) {
  Boot();
  EXPECT_EQ(CommonData::UserData.Level, 1);
  EXPECT_EQ(CommonData::UserData.CurSkinId, 101);
  EXPECT_EQ(CommonData::UserData.SkinList, (std::vector<int>{101, 102, 103, 104, 105, 106}));
  // The match controller built the saved level and shows the worn skin.
  EXPECT_EQ(sinkhole::GKMapTool::PaiziCount, 1);
  EXPECT_EQ(mgr().SkinObj->name(), "skin_101");
  EXPECT_FALSE(vorn::Log::IsOpen);  // start-up closed the log
}

}  // namespace
