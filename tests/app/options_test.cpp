/*
 * Feeds argument lists, without a program name, to ParseOptions and checks both ways it can end.
 * One test walks a table of bad command lines and looks for a telling piece of each error text;
 * the other reads good lines and checks the fields they fill. A refusal comes back as a result
 * that tests false, with the reason written to the string the caller passes in, so each ASSERT on
 * a good line prints that string when it fails.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sinkhole::Options;
using sinkhole::ParseOptions;

TEST(Options, RefusesEveryCommandLineThatWouldRunOtherwiseThanItSays) {
  // A row pairs a command line with a piece of the message it must bring. A short piece such as
  // "not an empty text" pins only the reason, a longer one the option and the wrong value as well;
  // the rest of the wording may change freely.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      // A value is required, may not be empty and may not be the next flag.
      {{"--data-dir", "--headless"}, "--data-dir needs a value (DIR), not the option --headless"},
      {{"--data-dir", "-h"}, "not the option -h"},
      {{"--data-dir", ""}, "--data-dir needs a value (DIR), not an empty text"},
      {{"--data-dir="}, "not an empty text"},
      {{"--headless", "--data-dir"}, "--data-dir needs a value (DIR)"},
      {{"--screenshot", ""}, "--screenshot needs a value (F.png), not an empty text"},
      {{"--bot-skill", ""}, "not an empty text"},
      // Numbers are numbers within their range.
      {{"--bot-skill", "1.5", "--level", "2", "--headless"},
       "--bot-skill takes a number from 0 to 1, not \"1.5\""},
      {{"--bot-skill", "nan"}, "takes a number from 0 to 1"},
      {{"--bot-aim-interval", "0", "--level", "2", "--headless"},
       "--bot-aim-interval takes a number of seconds above 0, up to 10, not \"0\""},
      {{"--bot-aim-interval", "11"}, "above 0, up to 10"},
      {{"--autoplay", "-1", "--headless"}, "--autoplay takes a whole number from 1 to 10000, not \"-1\""},
      {{"--frames", "-1"}, "--frames takes a whole number of 1 or more, not \"-1\""},
      {{"--frames", "0"}, "of 1 or more"},
      {{"--frames", "12x"}, "of 1 or more"},
      {{"--at-frame", "-1", "--screenshot", "a.png"}, "--at-frame takes a whole number of 1 or more"},
      {{"--level", "0", "--headless"}, "--level takes a whole number from 1 to 999"},
      {{"--level", "1000", "--headless"}, "from 1 to 999"},
      {{"--level", "99999999999", "--headless"}, "from 1 to 999"},
      {{"--seed", "-1"}, "--seed takes a whole number of 0 or more"},
      {{"--lang", "fr"}, "--lang takes zh, en or ja, not \"fr\""},
      {{"--report", "xml"}, "--report takes json"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--what"}, "unknown option --what"},
      // Each option once: a second value would silently drop the first.
      {{"--level", "3", "--level", "4", "--headless"}, "--level is given more than once"},
      {{"--headless", "--headless"}, "--headless is given more than once"},
      {{"--data-dir=a", "--data-dir", "b"}, "--data-dir is given more than once"},
      {{"-h", "--help"}, "--help is given more than once"},
      // Combinations that would drop or ignore part of what was asked.
      {{"--level", "3", "--autoplay", "2", "--headless"}, "--level and --autoplay do not go together"},
      {{"--level", "3"}, "--level plays without a window: add --headless"},
      {{"--autoplay", "2"}, "--autoplay plays without a window: add --headless"},
      {{"--bot", "--headless"}, "--bot, --bot-skill and --bot-aim-interval play a --level run"},
      {{"--bot-skill", "0.5", "--headless"}, "play a --level run"},
      {{"--bot-aim-interval", "1", "--headless"}, "play a --level run"},
      {{"--bot-aim-interval", "1", "--bot-skill", "0.5", "--level", "2", "--headless"},
       "--bot-skill and --bot-aim-interval are two ways of playing"},
      {{"--arena", "solo", "--bot-aim-interval", "1", "--headless"}, "the arena's bot always plays its best"},
      {{"--at-frame", "3"}, "--at-frame is the frame of a --screenshot"},
      {{"--frames", "5", "--screenshot", "a.png"}, "leave out --frames"},
      {{"--report", "json", "--headless"},
       "--report prints the result of a --level, --autoplay or --arena run"},
      {{"--arena", "tag", "--headless"}, "--arena takes classic, royale or solo, not \"tag\""},
      {{"--arena", "classic", "--level", "3", "--headless"}, "--arena plays a match"},
      {{"--arena", "royale", "--bot-skill", "0.5", "--headless"}, "the arena's bot always plays its best"},
      {{"--quality", "medium"}, "--quality takes low, high or auto, not \"medium\""},
      {{"--quality", ""}, "--quality needs a value (low|high|auto), not an empty text"},
      {{"--quality", "low", "--headless", "--level", "3"}, "--quality sets what the window draws"},
      // A match server's address is a host and a port, and plays a classic or a royale, headless.
      {{"--server", "127.0.0.1"}, "--server takes HOST:PORT"},
      {{"--server", "127.0.0.1:0"}, "--server takes HOST:PORT"},
      {{"--server", "127.0.0.1:70000"}, "--server takes HOST:PORT"},
      {{"--server", ":7447"}, "--server takes HOST:PORT"},
      {{"--server", "a b:7447"}, "--server takes HOST:PORT"},
      {{"--server", "host;rm:7447"}, "--server takes HOST:PORT"},
      {{"--server", "127.0.0.1:7447", "--headless"}, "--server --headless plays a match online"},
      {{"--server", "127.0.0.1:7447", "--headless", "--arena", "solo"}, "solo is played offline"},
      {{"--server", "127.0.0.1:7447", "--arena", "solo"}, "solo is played offline"},
      {{"--server", "127.0.0.1:7447", "--screenshot", "a.png"}, "not for a --screenshot"},
      {{"--name", "Ann", "--headless", "--arena", "classic"}, "--name is the player's name online"},
      {{"--name", "Seventeen letters"}, "--name takes a name of 1 to 16 characters"},
      {{"--name", "tab\there"}, "--name takes a name of 1 to 16 characters"},
  };
  for (const Case& c : cases) {
    // A fresh string for each row: with one shared by the loop, a message left from the row before
    // could pass for this one's.
    std::string error;
    std::string line;
    // Quotes round each argument keep an empty one visible: the row with --data-dir and an empty
    // value prints as '--data-dir' ''.
    for (const std::string& a : c.args) line += " '" + a + "'";
    EXPECT_FALSE(ParseOptions(c.args, error)) << line;
    // Being refused is not enough: a row could be turned down for another reason than the one it
    // is there to test. An empty message fails here too, since no row's text is empty.
    EXPECT_NE(error.find(c.says), std::string::npos) << line << " said: " << error;
  }
}

TEST(Options, ReadsWhatIsGood) {
  std::string error;
  auto o =
      ParseOptions({"--headless", "--level=23", "--bot-skill", "0.5", "--report", "json", "--seed",
                    "18446744073709551615", "--data-dir", "-odd folder", "--lang", "ja", "--frames", "90"},
                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  // Given as --level=23, so the joined form is read as well as the spaced one the other options
  // here use.
  EXPECT_EQ(o->level, 23);
  EXPECT_TRUE(o->bot);  // --bot-skill lets the bot play
  EXPECT_FLOAT_EQ(o->botSkill, 0.5f);
  EXPECT_EQ(o->report, "json");
  // 2^64 - 1, the largest unsigned 64-bit number: a parser going through a signed or narrower type
  // would lose it.
  EXPECT_EQ(o->seed, 18446744073709551615u);
  // A leading dash alone does not make a value an option: this folder name is taken, while the
  // table above refuses --headless and -h in the same place.
  EXPECT_EQ(o->dataDir, "-odd folder");
  EXPECT_EQ(o->lang, "ja");
  EXPECT_EQ(o->frames, 90);

  o = ParseOptions({"--headless", "--level", "2", "--bot-aim-interval", "1.5"}, error);
  ASSERT_TRUE(o) << error;
  // No --bot on the line: an aim interval brings the bot in just as a skill does.
  EXPECT_TRUE(o->bot);
  EXPECT_FLOAT_EQ(o->botAimInterval, 1.5f);

  o = ParseOptions({"--screenshot", "a.png", "--at-frame", "30", "--autoplay", "2"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_EQ(o->atFrame, 30);
  // Goes through without --headless here, with a screenshot asked for; the table refuses
  // "--autoplay 2" on its own.
  EXPECT_EQ(o->autoplay, 2);

  o = ParseOptions({"--headless", "--arena", "royale", "--bot", "--report", "json"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->arena, "royale");
  // Beside --arena a plain --bot needs no --level, though a skill or an aim interval is still
  // refused there.
  EXPECT_TRUE(o->bot);

  o = ParseOptions({"--headless", "--arena", "classic", "--bot", "--server", "play.example-1.net:7447", "--name",
                    "Ann <b>"},
                   error);
  ASSERT_TRUE(o) << error;
  // The text is split at the colon into host and port. Letters, digits, dots and a hyphen pass in
  // a host, where the table refuses a space and a semicolon.
  EXPECT_EQ(o->serverHost, "play.example-1.net");
  EXPECT_EQ(o->serverPort, 7447);
  EXPECT_EQ(o->name, "Ann <b>");

  o = ParseOptions({"--quality", "low"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->quality, "low");
  o = ParseOptions({"--quality=high", "--screenshot", "a.png"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->quality, "high");

  // Help is help, whatever else the line holds.
  o = ParseOptions({"--bot", "-h"}, error);
  ASSERT_TRUE(o) << error;
  // --bot without --level is refused in the table, yet -h beside it wins. Asking for help twice,
  // as "-h --help", is still an error there.
  EXPECT_TRUE(o->help);
}

}  // namespace
