/*
 * Writes a plain record to JSON text and reads it back, and checks that text which is malformed,
 * of the wrong type or incomplete yields an empty result and no exception.
 */
#include <gtest/gtest.h>

#include "engine/platform/json_record.h"

namespace {

struct Score {
  std::string name;
  int points = 0;
  std::vector<int> history;
};
// Stands in the same namespace as Score, because the library finds the generated conversion
// functions through the type's namespace.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Score, name, points, history)

TEST(JsonRecord, RoundTripsAndRefusesWhatDoesNotFit) {
  const Score s{"Player", 42, {1, 2}};
  const std::string text = engine::ToJsonText(s);
  EXPECT_EQ(text, R"({"history":[1,2],"name":"Player","points":42})");  // plain records sort their keys
  auto back = engine::FromJsonText<Score>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->points, 42);
  EXPECT_EQ(back->history, (std::vector<int>{1, 2}));
  EXPECT_FALSE(engine::FromJsonText<Score>("{not json"));
  EXPECT_FALSE(engine::FromJsonText<Score>(R"({"name":"x","points":"many","history":[]})"));
  EXPECT_FALSE(engine::FromJsonText<Score>(R"({"name":"x"})"));  // the macro form needs every key
}

}  // namespace
