#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sinkhole {

// The command line of the game binary.
struct Options {
  bool headless = false;
  int64_t frames = 0;  // 0: until the game ends
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::optional<int> level;
  bool bot = false;
  float botSkill = 1;  // --bot-skill: 1 plays its best
  float botAimInterval = 0;  // --bot-aim-interval: seconds between a newcomer's looks; 0: by skill
  std::string report;  // "json" or empty
  std::string lang;    // zh, en, ja or empty (system language)
  bool log = false;
  std::string screenshot;
  int64_t atFrame = 0;
  int autoplay = 0;
  std::string arena;  // classic, royale, solo or empty
  std::string promoUrl;      // --promo-url: the promotion server (else SINKHOLE_PROMO_URL)
  std::string promoChannel;  // --promo-channel: the distribution channel (Tap when empty)
  bool help = false;
  std::string quality;    // --quality: low, high, auto, or empty (auto)
  std::string resources;  // "bundles", or empty for the built-in resources
  std::string bundleDir;  // the shipped bundles; empty: the bundle builder's output
  std::string serverHost;  // --server HOST:PORT: the match server to play the --arena on
  uint16_t serverPort = 0;
  std::string name;  // --name: the player's name online (else the save's)
};

// Parses argv; on a bad argument, or on options that do not go together,
// returns nothing and fills `error` with a message for the player.
//
// A flag is one row of the table in options.cpp: its name, what its value is
// called (none for a switch), its line of help and the setter that checks and
// stores the value. Every value is required, may not be empty and may not be
// another flag ("--data-dir --headless" is refused); `--flag=value` also
// works. Rules about which flags go together sit in a second table there.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();
// An http:// or https:// address with a host and no spaces.
bool IsPromotionUrl(const std::string& url);
// Without --promo-url, the promotion server comes from SINKHOLE_PROMO_URL;
// false, with `error`, when that holds no such address.
bool ReadPromotionEnvironment(Options& o, std::string& error);

}  // namespace sinkhole
