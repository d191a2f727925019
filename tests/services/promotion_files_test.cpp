// The promotion server's file formats: version numbers, the app list, the
// game table, and the cache's copy of it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "services/promotion/ad_config.h"
#include "services/promotion/ui_introduction_panel.h"

namespace {

using sinkhole::AdConfig;
using sinkhole::ConfigTable;

// Both lines are skipped by the parser, so rows count from the third line on. The "h2" line has
// one field and would make the whole file unusable if it were read as a row.
const std::string kHeader =
    "Pkg,GameName,Url,IsVideo,IsBanner,VersionCode,IconCode,JietuCode,VideoCode,DesCode\nh2\n";

// An empty value means the text must be refused, which is a different result from a version of 0.
struct VersionCase {
  const char* text;
  std::optional<int> value;
  // GoogleTest finds this by argument-dependent lookup and names the failing case by its quoted
  // text instead of dumping the struct's bytes.
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

// Each further part multiplies the sum so far by 1000: "1.2.3" gives (1 * 1000 + 2) * 1000 + 3 =
// 1002003. The number of parts therefore counts: "1.0" is 1000 but "1.0.0" is 1000000, so versions
// compare sensibly only when written with equally many parts.
TEST_P(VersionTest, WeighsEachPartByAThousand) {
  EXPECT_EQ(sinkhole::ParseVersion(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTest,
    ::testing::Values(VersionCase{"1.0", 1000}, VersionCase{"1.2.3", 1002003}, VersionCase{"2.0", 2000},
                      VersionCase{"1.0.0", 1000000}, VersionCase{"1.1\n", 1001},
                      VersionCase{" 1 . 1 \r\n", 1001}, VersionCase{"7", 7},
                      VersionCase{"2.147.483.647", 2147483647}, VersionCase{"0.0.0.0.0.1", 1},
                      // Not versions: the chain stops.
                      VersionCase{"", std::nullopt}, VersionCase{"abc", std::nullopt},
                      VersionCase{"1.", std::nullopt}, VersionCase{"1..2", std::nullopt},
                      VersionCase{"1.x", std::nullopt}, VersionCase{"-1.0", std::nullopt},
                      VersionCase{"<html>", std::nullopt}, VersionCase{"2.147.483.648", std::nullopt},
                      VersionCase{"1.0.0.0.0", std::nullopt}, VersionCase{"99999999999", std::nullopt}));

TEST(GamesFile, FindsTheAppAfterTheHeaderAndReadsItsSwitches) {
  // Another app's row comes first, and the wanted row has blanks round its fields and a CRLF end,
  // so the match depends on trimming.
  const auto app = sinkhole::ParseGames("AppId,Video,Banner\nother,1,1\n com.vornsoft.qbrmz , 1 ,0\r\n",
                                        "com.vornsoft.qbrmz");
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->video);
  EXPECT_FALSE(app->banner);
}

TEST(GamesFile, TheAppMissingOrWithTwoFieldsIsNotListed) {
  // In the third text the app stands on the first line, which is taken as the header whatever it
  // holds.
  for (const char* text : {"AppId,Video,Banner\nother,1,1\n", "AppId,Video,Banner\ncom.vornsoft.qbrmz,1\n",
                           "com.vornsoft.qbrmz,1,1\n", ""}) {
    EXPECT_FALSE(sinkhole::ParseGames(text, "com.vornsoft.qbrmz")) << text;
  }
  // A switch is on only for exactly "1".
  const auto app = sinkhole::ParseGames("h\ncom.vornsoft.qbrmz,2,true\n", "com.vornsoft.qbrmz");
  ASSERT_TRUE(app);
  EXPECT_FALSE(app->video);
  EXPECT_FALSE(app->banner);
}

TEST(ConfigFile, ReadsTenFieldsPerGameInServerOrder) {
  // The blank line between the rows is skipped, and the eleventh field of the second row is
  // ignored: ten fields are the minimum, not the exact count.
  const std::string text =
      kHeader +
      "com.b,Bee,https://b,TRUE,FALSE,1,2,3,4,5\r\n\r\ncom.a,Ay,https://a, TRUE ,True,0,0,0,0, 7 ,extra\r\n";
  std::string why;
  const auto table = sinkhole::ParseConfigs(text, &why);
  ASSERT_TRUE(table) << why;
  ASSERT_EQ(table->size(), 2u);
  // "com.b" sorts after "com.a", so a table ordered by key would fail here.
  EXPECT_EQ(table->begin()->Pkg, "com.b");
  const AdConfig* b = table->Find("com.b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GameName, "Bee");
  EXPECT_EQ(b->Url, "https://b");
  EXPECT_TRUE(b->IsVideo);
  EXPECT_FALSE(b->IsBanner);
  EXPECT_EQ(b->VersionCode, 1);
  EXPECT_EQ(b->IconCode, 2);
  EXPECT_EQ(b->JietuCode, 3);
  EXPECT_EQ(b->VideoCode, 4);
  EXPECT_EQ(b->DesCode, 5);
  const AdConfig* a = table->Find("com.a");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsVideo);    // " TRUE " trimmed
  EXPECT_FALSE(a->IsBanner);  // only "TRUE" is true
  EXPECT_EQ(a->DesCode, 7);
}

TEST(ConfigFile, ABadLineMakesTheWholeFileUnusable) {
  // The last case has two well-formed rows with the same package, so a duplicate refuses the file
  // just as a malformed row does.
  for (const std::string& line :
       {std::string("com.a,A,u,TRUE,TRUE,1,1,1,1\n"),      // nine fields
        std::string("com.a,A,u,TRUE,TRUE,1,x,1,1,1\n"),    // not an integer
        std::string("com.a,A,u,TRUE,TRUE,1,1.5,1,1,1\n"),  // not an integer
        std::string("com.a,A,u,TRUE,TRUE,1,1,1,1,1\ncom.a,B,u,TRUE,TRUE,1,1,1,1,1\n")}) {
    // Declared inside the loop so that each case has to supply its own reason.
    std::string why;
    EXPECT_FALSE(sinkhole::ParseConfigs(kHeader + line, &why)) << line;
    EXPECT_FALSE(why.empty());
  }
}

TEST(ConfigFile, PackageIdsThatAreNotPlainSafeNamesAreIgnored) {
  std::string text = kHeader;
  // One character over the longest accepted id, which is 128.
  const std::string tooLong(129, 'a');
  // These rows are otherwise complete, so only the id decides. A refused id drops its own row and
  // leaves the file usable, unlike a malformed field. The two file names are refused in any letter
  // case, but only as the whole id: "config.txt.old" passes below.
  for (const char* pkg : {"",           ".",           "..",         "...",         ".hidden",
                          "-opt",       "../up",       "/etc",       "a/b",         "a\\b",
                          "tab\there",  "bell\x07",    "del\x7f",    "sp ace",      "caf\xC3\xA9",
                          "config.txt", "version.txt", "CONFIG.TXT", "Version.Txt", tooLong.c_str()}) {
    text += std::string(pkg) + ",Bad,u,TRUE,TRUE,1,1,1,1,1\n";
  }
  text += "com.good,Good,u,TRUE,TRUE,1,1,1,1,1\n";
  const auto table = sinkhole::ParseConfigs(text);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), 1u);
  EXPECT_TRUE(table->Find("com.good"));
  for (const char* ok : {"com.vornsoft.a", "a..b", "Com.Some_Game-2", "7up", "config.txt.old", "a"})
    EXPECT_TRUE(sinkhole::IsSafePackageId(ok)) << ok;
  EXPECT_TRUE(sinkhole::IsSafePackageId(std::string(128, 'a')));
}

TEST(ConfigFile, ACatalogueBringsItsFirstGamesAndNoMore) {
  std::string text = kHeader;
  for (int i = 0; i < 100000; ++i) text += "com.g" + std::to_string(i) + ",G,u,TRUE,TRUE,1,1,1,1,1\n";
  bool more = false;
  const auto table = sinkhole::ParseConfigs(text, nullptr, &more);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->size(), sinkhole::kMaxGames);
  EXPECT_TRUE(more);
  // Numbering starts at 0, so "com.g63" is the 64th game and the last one kept.
  EXPECT_TRUE(table->Find("com.g63"));
  EXPECT_FALSE(table->Find("com.g64"));
  // Exactly as many: nothing is left out; empty lines after them are no game.
  std::string exact = kHeader;
  for (size_t i = 0; i < sinkhole::kMaxGames; ++i)
    exact += "com.g" + std::to_string(i) + ",G,u,TRUE,TRUE,1,1,1,1,1\n";
  // The flag is still true from the parse above, so the check below also proves that the call
  // resets it.
  ASSERT_TRUE(sinkhole::ParseConfigs(exact + "\n\r\n", nullptr, &more));
  EXPECT_FALSE(more);
}

TEST(ConfigFile, TheCachedCopyIsTheServersHeaderAndOneLinePerGame) {
  ConfigTable local;
  AdConfig a;
  a.Pkg = "com.a";
  a.GameName = "Ay";
  a.Url = "https://a";
  a.IsVideo = true;
  a.IconCode = 3;
  a.DesCode = 2;
  local.Add(a);
  // Only the package and the name are set, so this game's line shows the defaults: an empty link,
  // both flags off and -1 for each code.
  AdConfig b;
  b.Pkg = "com.b";
  b.GameName = "Bee";
  local.Add(b);
  // The first two lines are copied with their own line ends, CRLF included, and the server's rows
  // after them are replaced by the table's.
  EXPECT_EQ(sinkhole::LocalConfigText("first\r\nsecond\nignored,line\n", local),
            "first\r\nsecond\n"
            "com.a,Ay,https://a,True,False,-1,3,-1,-1,2\n"
            "com.b,Bee,,False,False,-1,-1,-1,-1,-1\n");
  // Read back, its flags are off: only the server's flags of the run count.
  const auto back = sinkhole::ParseConfigs(sinkhole::LocalConfigText("h1\nh2\n", local));
  ASSERT_TRUE(back);
  // The flag was written as "True", and the parser takes only the exact "TRUE" as on. Changing the
  // spelling in the cached copy would bring old flags back to life.
  EXPECT_FALSE(back->Find("com.a")->IsVideo);
  EXPECT_EQ(back->Find("com.a")->IconCode, 3);
}

TEST(Channels, NamesAreTheServersFolders) {
  EXPECT_STREQ(sinkhole::ChannelName(sinkhole::AppChannel::Tap), "Tap");
  EXPECT_EQ(sinkhole::ChannelFromName("Ch4399"), sinkhole::AppChannel::Ch4399);
  EXPECT_EQ(sinkhole::ChannelFromName("Google"), sinkhole::AppChannel::Google);
  // The match is case-sensitive, and an unknown name gives no channel rather than a default one.
  EXPECT_FALSE(sinkhole::ChannelFromName("tap"));
}

TEST(Description, ShowsThePlayersLanguageOrEnglishOrTheWholeText) {
  // A line of "#" and a language code opens a block that runs to the next such line. Line breaks
  // inside a block stay, the one at its end goes.
  const std::string des = "#zh\n中文\n#en\nEnglish\ntwo lines\n#ja\n日本語\n";
  using sinkhole::UiIntroductionPanel;
  EXPECT_EQ(UiIntroductionPanel::DescriptionFor(des, "zh"), "中文");
  EXPECT_EQ(UiIntroductionPanel::DescriptionFor(des, "en"), "English\ntwo lines");
  EXPECT_EQ(UiIntroductionPanel::DescriptionFor(des, "ja"), "日本語");
  // There is neither a Japanese nor an English block here, so the text that is there is shown,
  // without its marker line.
  EXPECT_EQ(UiIntroductionPanel::DescriptionFor("#zh\n只有中文\n", "ja"), "只有中文");
  EXPECT_EQ(UiIntroductionPanel::DescriptionFor("Plain text\n", "ja"), "Plain text");
}

}  // namespace
