// The promotion's settings on the command line and in the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

using sinkhole::ParseOptions;

TEST(PromoOptions, TakeAWebAddressAndAKnownChannel) {
  std::string error;
  auto o = ParseOptions({"--promo-url", "http://127.0.0.1:8017/", "--promo-channel=Google"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->promoUrl, "http://127.0.0.1:8017/");
  EXPECT_EQ(o->promoChannel, "Google");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"--promo-url", "ftp://example.com/"},
       "--promo-url takes an http:// or https:// address, not \"ftp://example.com/\""},
      {{"--promo-url", "https://"}, "takes an http:// or https:// address"},
      {{"--promo-url", "http://a b/"}, "takes an http:// or https:// address"},
      {{"--promo-url", "--headless"}, "--promo-url needs a value (URL), not the option --headless"},
      {{"--promo-url="}, "not an empty text"},
      {{"--promo-channel", "tap"},
       "--promo-channel takes TestRes, Google, IOS, Vornsoft, Tap or Ch4399, not \"tap\""},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(ParseOptions(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(PromoOptions, TheEnvironmentStandsInForTheOption) {
  sinkhole::Options o;
  std::string error;
  setenv("SINKHOLE_PROMO_URL", "https://promo.example/", 1);
  EXPECT_TRUE(sinkhole::ReadPromotionEnvironment(o, error));
  EXPECT_EQ(o.promoUrl, "https://promo.example/");
  // The option wins over the environment.
  o.promoUrl = "http://127.0.0.1:1/";
  EXPECT_TRUE(sinkhole::ReadPromotionEnvironment(o, error));
  EXPECT_EQ(o.promoUrl, "http://127.0.0.1:1/");
  // With the option still set it would win again, so it is emptied to make the variable count.
  o.promoUrl.clear();
  setenv("SINKHOLE_PROMO_URL", "file:///etc/passwd", 1);
  EXPECT_FALSE(sinkhole::ReadPromotionEnvironment(o, error));
  // The message names the variable, not --promo-url, so the player knows which setting to mend.
  EXPECT_NE(error.find("SINKHOLE_PROMO_URL takes an http:// or https:// address"), std::string::npos);
  EXPECT_TRUE(o.promoUrl.empty());
  // The variable belongs to the whole process and would reach later tests. Once it is gone,
  // reading still succeeds and leaves the address empty: no promotion is a valid setting.
  unsetenv("SINKHOLE_PROMO_URL");
  EXPECT_TRUE(sinkhole::ReadPromotionEnvironment(o, error));
  EXPECT_TRUE(o.promoUrl.empty());
}

}  // namespace
