/*
 * Turns the command line into an Options value, or into one message that says why it was refused.
 * Each flag is a row of a table whose setter checks and stores the value; the parser finds the
 * row, settles where the value comes from, and runs the setter. Once the last argument is stored,
 * a second table is searched for combinations that clash. The help text is printed from the same
 * flag table, so a new row is parsed and listed at once. The promotion address from the
 * environment is a separate step, to be run after parsing because it yields to the flag.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <string_view>

#include "game/online/codec.h"
#include "game/state/user_data.h"
#include "services/promotion/ad_config.h"

namespace sinkhole {
namespace {

// Checks a flag's value and stores it; returns why the value is refused, or
// nothing when it is good.
using Setter = std::function<std::string(Options&, const std::string& value)>;

// The value text does double duty: it is shown in the help, and a null one makes the parser refuse
// a value and not consume the next argument.
struct Flag {
  std::vector<std::string> names;  // the first is the one the help shows
  const char* value;               // what the value is called in the help; nullptr for a switch
  const char* help;
  // A refusal is a fragment that starts with a verb, such as "takes ...": ParseOptions puts the
  // flag's name before it and the refused value after it.
  Setter set;
};

// A combination of flags that cannot do what it says, and what to tell the player.
struct Rule {
  // A plain function pointer, so a rule is a lambda without captures. It sees the stored options,
  // not which flags were typed: a flag given its default value looks the same as one left out.
  bool (*broken)(const Options&);
  const char* message;
};

// The value is ignored because ParseOptions refuses one for a switch before the setter runs.
Setter Switch(bool Options::*field) {
  return [field](Options& o, const std::string&) {
    o.*field = true;
    return std::string();
  };
}

Setter Text(std::string Options::*field) {
  return [field](Options& o, const std::string& value) {
    o.*field = value;
    return std::string();
  };
}

// Choices are compared exactly, case included.
Setter OneOf(std::string Options::*field, std::vector<std::string> choices) {
  // The choices are moved into the closure because the setter lives on in the static flag table,
  // long after this call has returned.
  return [field, choices = std::move(choices)](Options& o, const std::string& value) {
    for (const std::string& c : choices) {
      if (c == value) {
        o.*field = value;
        return std::string();
      }
    }
    std::string list;
    for (size_t i = 0; i < choices.size(); ++i) {
      // The first choice is tested before the last, so a list of one gets no joining word. Three
      // choices read "low, high or auto", a single one just "json".
      list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    }
    return "takes " + list;
  };
}

template <class T>
std::string WholeRange(T lo, T hi) {
  // An upper bound at the type's maximum stands for no limit, and the message then leaves the huge
  // number out: --frames says "a whole number of 1 or more".
  if (hi == std::numeric_limits<T>::max()) return "a whole number of " + std::to_string(lo) + " or more";
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

// `Field` is T or std::optional<T>.
template <class T, class Field>
Setter Whole(Field Options::*field, T lo, T hi) {
  return [field, lo, hi](Options& o, const std::string& value) {
    T n{};
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, n);
    // from_chars stops at the first character that does not fit, so the p != end test is what
    // refuses "12x". A number too large for T comes back as an error in ec, not wrapped round.
    if (ec != std::errc() || p != end || n < lo || n > hi) return "takes " + WholeRange(lo, hi);
    o.*field = n;
    return std::string();
  };
}

Setter Fraction(float Options::*field, float lo, float hi) {
  return [field, lo, hi](Options& o, const std::string& value) {
    float x = 0;
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, x);
    // Written as a negated "inside the range" so that NaN, which from_chars accepts and which
    // fails every comparison, is refused too.
    if (ec != std::errc() || p != end || !(x >= lo && x <= hi)) {
      // The casts print 0 and 1 in place of 0.000000 and 1.000000, so the bounds passed in should
      // be whole numbers.
      return "takes a number from " + std::to_string(static_cast<int>(lo)) + " to " +
             std::to_string(static_cast<int>(hi));
    }
    o.*field = x;
    return std::string();
  };
}

constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();

// HOST:PORT: a host name or IPv4 address of letters, digits, dots and
// dashes, and a port from 1 to 65535.
Setter ServerAddress() {
  return [](Options& o, const std::string& value) {
    // The last colon separates the port. In "::1:7447" the host becomes "::1", whose colons then
    // fail the character check. With no colon substr takes the whole text, and hostOk is false.
    const size_t colon = value.rfind(':');
    const std::string host = value.substr(0, colon);
    const bool hostOk = colon != std::string::npos && !host.empty() && host.size() <= 253 &&
                        std::all_of(host.begin(), host.end(), [](char c) {
                          // isalnum is undefined for negative values, which bytes above 0x7F can
                          // be as plain char.
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
                        });
    int port = 0;
    // Without a colon the port text is empty and from_chars reports an error; npos + 1 would wrap
    // to 0 and read from the start of the value.
    const char* begin = value.data() + (colon == std::string::npos ? value.size() : colon + 1);
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(begin, end, port);
    if (!hostOk || ec != std::errc() || p != end || port < 1 || port > 65535) {
      return std::string("takes HOST:PORT, such as 127.0.0.1:7447");
    }
    o.serverHost = host;
    // The range check above keeps this narrowing from losing anything.
    o.serverPort = static_cast<uint16_t>(port);
    return std::string();
  };
}

Setter PlayerName() {
  return [](Options& o, const std::string& value) {
    if (!online::IsPlayerName(value)) {
      return "takes a name of 1 to " + std::to_string(online::kMaxNameChars) + " characters";
    }
    o.name = value;
    return std::string();
  };
}

Setter PromotionUrl() {
  return [](Options& o, const std::string& value) {
    if (!IsPromotionUrl(value)) return std::string("takes an http:// or https:// address");
    o.promoUrl = value;
    return std::string();
  };
}

// Built on the first call and kept for the whole run. FindFlag hands out pointers into it and
// ParseOptions uses them as identities, so the table must not be copied or changed. The order of
// the rows is the order of the help.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {{"--headless"}, nullptr, "run without a window", Switch(&Options::headless)},
      {{"--frames"}, "K", "stop after K frames", Whole<int64_t>(&Options::frames, 1, kMaxInt64)},
      {{"--level"},
       "N",
       "play level N to its end (headless; leaves the save alone)",
       Whole<int>(&Options::level, UserData::kMinLevel, UserData::kMaxLevel)},
      {{"--bot"}, nullptr, "let the steering bot play the --level", Switch(&Options::bot)},
      {{"--bot-skill"},
       "X",
       "0..1: how well the bot plays (1, its best, by default)",
       [](Options& o, const std::string& value) {
         std::string refused = Fraction(&Options::botSkill, 0, 1)(o, value);
         // Asking for a skill implies the bot, but just when the value was good.
         if (refused.empty()) o.bot = true;
         return refused;
       }},
      {{"--bot-aim-interval"},
       "SECONDS",
       "the bot plays like a newcomer: a rough drag towards the blocks every SECONDS (up to 10)",
       [](Options& o, const std::string& value) {
         float seconds = 0;
         const char* end = value.data() + value.size();
         const auto [p, ec] = std::from_chars(value.data(), end, seconds);
         // Zero is excluded, unlike in Fraction, because a stored 0 means that no interval was
         // given. The negated form refuses NaN here as well.
         if (ec != std::errc() || p != end || !(seconds > 0 && seconds <= 10)) {
           return std::string("takes a number of seconds above 0, up to 10");
         }
         o.botAimInterval = seconds;
         o.bot = true;
         return std::string();
       }},
      {{"--autoplay"},
       "K",
       "play K levels through the real screens (headless)",
       Whole<int>(&Options::autoplay, 1, 10000)},
      {{"--arena"},
       "classic|royale|solo",
       "play an arena match (headless: a test drive that leaves the save alone)",
       OneOf(&Options::arena, {"classic", "royale", "solo"})},
      {{"--report"}, "json", "print a JSON report as the last line", OneOf(&Options::report, {"json"})},
      {{"--seed"},
       "S",
       "seed of the random generator",
       Whole<uint64_t>(&Options::seed, 0, std::numeric_limits<uint64_t>::max())},
      {{"--data-dir"}, "DIR", "folder of the save file and the log", Text(&Options::dataDir)},
      {{"--lang"}, "zh|en|ja", "language of the texts", OneOf(&Options::lang, {"zh", "en", "ja"})},
      {{"--log"}, nullptr, "write sinkhole.log in the data folder", Switch(&Options::log)},
      {{"--screenshot"}, "F.png", "render frame --at-frame K to a PNG and exit", Text(&Options::screenshot)},
      {{"--at-frame"},
       "K",
       "frame of the screenshot (1, the first, by default)",
       Whole<int64_t>(&Options::atFrame, 1, kMaxInt64)},
      {{"--quality"},
       "low|high|auto",
       "what the window draws: low leaves out shadows and optional effects, high draws everything always, "
       "auto (the default) leaves them out while frames run late",
       OneOf(&Options::quality, {"low", "high", "auto"})},
      {{"--promo-url"},
       "URL",
       "the promotion server (http or https); also SINKHOLE_PROMO_URL",
       PromotionUrl()},
      {{"--promo-channel"},
       "NAME",
       "distribution channel of the promotion (Tap by default)",
       OneOf(&Options::promoChannel, ChannelNames())},
      {{"--resources"},
       "bundles|builtin",
       "load the content from asset bundles, or from assets/ (the default)",
       OneOf(&Options::resources, {"bundles", "builtin"})},
      {{"--bundle-dir"},
       "DIR",
       "the shipped bundles of --resources bundles (default: build/bundles)",
       Text(&Options::bundleDir)},
      {{"--server"},
       "HOST:PORT",
       "the match server the menu's Online plays on (127.0.0.1:7447); with --arena, a match there at once",
       ServerAddress()},
      {{"--name"}, "NAME", "the player's name online (the save's by default)", PlayerName()},
      {{"--help", "-h"}, nullptr, "this text", Switch(&Options::help)},
  };
  return flags;
}

// The first broken rule supplies the message, so order matters: --level 3 --autoplay 2 without
// --headless breaks the first three, and the player is told about the first. Tests such as atFrame
// > 0 can stand for "was given" because the setters refuse 0. The --server rules also matter to
// main.cpp, which dereferences the result of ParseMatchKind: they keep solo, and an empty arena in
// a headless run, from getting there.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      {[](const Options& o) { return o.level && o.autoplay > 0; },
       "--level and --autoplay do not go together: --level plays one level as a test drive that leaves the "
       "save alone, --autoplay plays on from the save"},
      {[](const Options& o) { return o.level && !o.headless && o.screenshot.empty(); },
       "--level plays without a window: add --headless"},
      {[](const Options& o) { return o.autoplay > 0 && !o.headless && o.screenshot.empty(); },
       "--autoplay plays without a window: add --headless"},
      {[](const Options& o) { return !o.arena.empty() && (o.level || o.autoplay > 0); },
       "--arena plays a match: it does not go with --level or --autoplay"},
      {[](const Options& o) { return o.bot && !o.level && o.arena.empty(); },
       "--bot, --bot-skill and --bot-aim-interval play a --level run or an --arena match: add --level N or "
       "--arena KIND"},
      {[](const Options& o) { return !o.arena.empty() && o.botSkill != 1; },
       "--bot-skill is the level bot's: the arena's bot always plays its best"},
      {[](const Options& o) { return !o.arena.empty() && o.botAimInterval > 0; },
       "--bot-aim-interval is the level bot's: the arena's bot always plays its best"},
      {[](const Options& o) { return o.botAimInterval > 0 && o.botSkill != 1; },
       "--bot-skill and --bot-aim-interval are two ways of playing: give one of them"},
      {[](const Options& o) { return o.atFrame > 0 && o.screenshot.empty(); },
       "--at-frame is the frame of a --screenshot: add --screenshot F.png"},
      {[](const Options& o) { return o.frames > 0 && !o.screenshot.empty(); },
       "a --screenshot run ends at its --at-frame: leave out --frames"},
      {[](const Options& o) { return !o.report.empty() && !o.level && o.autoplay == 0 && o.arena.empty(); },
       "--report prints the result of a --level, --autoplay or --arena run: add one of them"},
      {[](const Options& o) { return !o.quality.empty() && o.headless && o.screenshot.empty(); },
       "--quality sets what the window draws: a --headless run draws nothing"},
      {[](const Options& o) { return !o.serverHost.empty() && o.headless && o.arena.empty(); },
       "--server --headless plays a match online: add --arena classic or --arena royale"},
      {[](const Options& o) { return !o.serverHost.empty() && o.arena == "solo"; },
       "solo is played offline: --server plays --arena classic or royale"},
      {[](const Options& o) { return !o.serverHost.empty() && !o.screenshot.empty(); },
       "--server plays online in a window or --headless, not for a --screenshot"},
      {[](const Options& o) { return !o.name.empty() && o.serverHost.empty(); },
       "--name is the player's name online: add --server HOST:PORT"},
      {[](const Options& o) { return !o.bundleDir.empty() && o.resources != "bundles"; },
       "--bundle-dir names the bundles that --resources bundles loads: add --resources bundles"},
  };
  return rules;
}

// Matches whole names, with no abbreviations. RefuseValue uses it too, to spot an option sitting
// where a value belongs.
const Flag* FindFlag(std::string_view name) {
  for (const Flag& f : Flags()) {
    for (const std::string& n : f.names) {
      if (n == name) return &f;
    }
  }
  return nullptr;
}

// Why `value` cannot be the value of `flag`, or nothing.
std::string RefuseValue(const std::string& flag, const Flag& f, const std::optional<std::string>& value) {
  // Needs a flag that takes a value: f.value is null for a switch, and adding a null pointer to a
  // string is undefined.
  const std::string wanted = flag + " needs a value (" + f.value + ")";
  if (!value) return wanted;
  if (value->empty()) return wanted + ", not an empty text";
  // The prefix catches misspelt options as well, and the lookup adds short names such as -h. Other
  // texts with a single dash, such as "-5", go on to the setter. The check also covers values
  // written after an equals sign.
  if (value->starts_with("--") || FindFlag(*value)) return wanted + ", not the option " + *value;
  return {};
}

}  // namespace

bool IsPromotionUrl(const std::string& url) {
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  const size_t host = url.find("//") + 2;
  if (!web || host >= url.size() || url[host] == '/') return false;
  for (const char c : url) {
    // The cast keeps bytes of 0x80 and above from comparing as negative, which would count them as
    // control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The flag wins, and the variable is then not even checked, so a bad one cannot stop the run. A
// variable set to nothing counts as unset.
bool ReadPromotionEnvironment(Options& o, std::string& error) {
  const char* env = std::getenv("SINKHOLE_PROMO_URL");
  if (!o.promoUrl.empty() || !env || !*env) return true;
  if (!IsPromotionUrl(env)) {
    error = std::string("SINKHOLE_PROMO_URL takes an http:// or https:// address, not \"") + env + "\"";
    return false;
  }
  o.promoUrl = env;
  return true;
}

std::string Usage() {
  std::string text = "usage: sinkhole [options]\n";
  for (const Flag& f : Flags()) {
    std::string left = "  " + f.names.front();
    if (f.value) left += std::string(" ") + f.value;
    // Pads the left column to 24 characters, or to one space past a longer entry: "  --frames K"
    // grows from 12 to 24, while "  --bot-aim-interval SECONDS" has 28 and becomes 29.
    left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
    text += left + f.help + "\n";
  }
  return text;
}

// Stops at the first problem. Each argument passes the checks in a fixed order: known, not
// repeated, value present or absent as the flag demands, value accepted by the setter.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // A flag given twice would keep one value and silently drop the other.
  std::set<const Flag*> given;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const Flag* flag = FindFlag(name);
    if (!flag) {
      error = "unknown option " + args[i];
      return std::nullopt;
    }
    // The set holds rows, not spellings, so --help followed by -h counts as a repeat.
    if (!given.insert(flag).second) {
      error = flag->names.front() + " is given more than once";
      return std::nullopt;
    }
    if (!flag->value && value) {
      error = name + " takes no value";
      return std::nullopt;
    }
    // Takes the next argument whatever it is and steps over it; RefuseValue then judges it. As the
    // last argument, the flag is left without a value and refused there.
    if (flag->value && !value && i + 1 < args.size()) value = args[++i];
    if (flag->value) {
      if (error = RefuseValue(name, *flag, value); !error.empty()) return std::nullopt;
    }
    if (const std::string refused = flag->set(o, value.value_or("")); !refused.empty()) {
      // Dereferencing value relies on a switch's setter never refusing, since a switch has none. A
      // full message reads: --frames takes a whole number of 1 or more, not "0".
      error = name + " " + refused + ", not \"" + *value + "\"";
      return std::nullopt;
    }
  }
  // Help is shown even when the other flags clash, though a bad flag or value has already ended
  // the parse by now.
  if (o.help) return o;
  // Checked after the loop, so the order of flags on the command line makes no difference to the
  // rules.
  for (const Rule& r : Rules()) {
    if (r.broken(o)) {
      error = r.message;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace sinkhole
