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

// What a strict reader would refuse whole is mended where it stands; the
// rest of the text, and any broken syntax, is left as it is.
TEST(JsonRecord, AMendedTextChangesOnlyWhatCannotBeRead) {
  struct Case {
    std::string text, mended;
    const char* note;  // the start of the one note, or nullptr for none
  } cases[] = {
      {R"({"a":"fine \u00e9 \ud83d\ude00","b":[1,2.5e3]})",
       R"({"a":"fine \u00e9 \ud83d\ude00","b":[1,2.5e3]})", nullptr},
      {"{\"a\":\"x\xff\xc0\x80y\"}", "{\"a\":\"x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy\"}",
       "a held characters"},
      {"{\"a\":\"\xed\xa0\x80\"}", "{\"a\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}",
       "a held"},  // an encoded surrogate
      {R"({"a":"\ud800x","b":"\udc00"})", R"({"a":"\ufffdx","b":"\ufffd"})", "a held"},
      {R"({"a":"\q","b":"tab	here"})", R"({"a":"\ufffd","b":"tab\ufffdhere"})", "a held"},
      {R"({"a":1e400,"b":-1e400,"c":1e-400})",
       R"({"a":1.7976931348623157e308,"b":-1.7976931348623157e308,"c":1e-400})", "a 1e400 is beyond"},
      {R"({"a":[{"b":1e999}]})", R"({"a":[{"b":1.7976931348623157e308}]})",
       "a 1e999"},  // named by its member
      {R"({"a":"unterminated)", R"({"a":"unterminated)", nullptr},
      {R"({broken 1e400)", R"({broken 1.7976931348623157e308)", "the text 1e400"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    EXPECT_EQ(engine::MendJsonText(c.text, &notes), c.mended) << c.text;
    if (c.note) {
      ASSERT_FALSE(notes.empty()) << c.text;
      EXPECT_EQ(notes.front().rfind(c.note, 0), 0u) << notes.front();
    } else {
      EXPECT_TRUE(notes.empty()) << c.text;
    }
  }
  EXPECT_FALSE(nlohmann::json::parse(cases[1].mended, nullptr, false).is_discarded());
}

}  // namespace
