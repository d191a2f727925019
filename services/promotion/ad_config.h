#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sinkhole {

// The distribution channel; its name is also a folder on the promotion server.
enum class AppChannel { TestRes = 0, Google = 1, IOS = 2, Vornsoft = 3, Tap = 4, Ch4399 = 5 };

const char* ChannelName(AppChannel channel);
// Every channel's name, in the order of their numbers.
std::vector<std::string> ChannelNames();
// The channel of that exact name, or nothing.
std::optional<AppChannel> ChannelFromName(std::string_view name);

// One promoted game, as the server lists it or as the cache remembers it.
struct AdConfig {
  std::string Pkg;
  std::string GameName;
  std::string Url;
  bool IsVideo = false;
  bool IsBanner = false;
  // Revisions; -1 means never fetched, so any revision on the server is newer.
  int VersionCode = -1;
  int IconCode = -1;
  int JietuCode = -1;
  int VideoCode = -1;
  int DesCode = -1;
  std::string Des;
  // The local path of the cached video; empty until it is there.
  std::string VideoUrl;
};

// Package id → entry, walked in the order the entries were added. Entries
// never move, so a pointer from Find stays good while the table lives.
class ConfigTable {
 public:
  AdConfig* Find(std::string_view pkg);
  const AdConfig* Find(std::string_view pkg) const;
  // False, and nothing added, when the id is already there.
  bool Add(AdConfig entry);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::deque<AdConfig> entries_;
  std::map<std::string, size_t, std::less<>> index_;
};

// The sum of p(i) × 1000^(n-1-i) over the dotted parts of `text` (each part
// decimal digits, white space around it allowed), or nothing when the text
// is no such list or the value does not fit a 32-bit signed integer.
std::optional<int> ParseVersion(std::string_view text);

// The video and banner switches of "games.txt" for one app.
struct AppSwitches {
  bool video = false;
  bool banner = false;
};
// The first line after the header with at least three fields whose first
// field is `appId`; nothing when the app is not listed.
std::optional<AppSwitches> ParseGames(std::string_view text, std::string_view appId);

// The files the cache keeps beside the games' folders.
inline constexpr const char* kCacheVersionFile = "version.txt";
inline constexpr const char* kCacheConfigFile = "config.txt";

// A package id that can name a game's folder in the cache: 1 to 128
// letters, digits, dots, underscores and hyphens, starting with a letter or
// digit (so never hidden, never "." or ".."), and none of the cache's own
// file names, in any case.
bool IsSafePackageId(std::string_view pkg);

// No catalogue brings more games than this: a server that lists more has
// the rest left out, so that the cache and the downloads stay bounded.
inline constexpr size_t kMaxGames = 64;

// "config.txt", server or cache form: two header lines, then one game per
// line with ten comma-separated fields. Empty lines are skipped, and so are
// games whose package id is not safe (IsSafePackageId). Reading stops after
// kMaxGames games; `more` tells whether a line was left unread then. A line
// with fewer than ten fields, a code that is not an integer or a repeated
// package id makes the whole file unusable: nothing, with the reason in `why`.
std::optional<ConfigTable> ParseConfigs(std::string_view text, std::string* why = nullptr,
                                        bool* more = nullptr);

// The cache's "config.txt": the first two lines of the server's file as they
// came, then every entry of `local` with its flags written "True"/"False".
std::string LocalConfigText(std::string_view upConfig, const ConfigTable& local);

}  // namespace sinkhole
