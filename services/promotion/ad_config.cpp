/*
 * Parses two kinds of comma-separated text, one of switches by app and one of package entries,
 * into typed values. ParseConfigs turns each usable line into an AdConfig and gathers them in a
 * ConfigTable, which pairs the list of entries with an index by package id; LocalConfigText writes
 * a table out as text. ParseVersion folds a dotted version into a single int that can be compared.
 * Input that cannot be used gives nullopt or, where the parser can go on without it, a skipped
 * line.
 */
#include "services/promotion/ad_config.h"

#include <array>
#include <charconv>
#include <climits>
#include <vector>

namespace sinkhole {
namespace {

// The order must match the values of AppChannel: ChannelName indexes with the enum's value, and
// ChannelFromName casts the index back.
constexpr std::array<const char*, 6> kChannelNames = {"TestRes",  "Google", "IOS",
                                                      "Vornsoft", "Tap",    "Ch4399"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Empty fields are kept: "a,,b" gives three parts, and an empty text gives one empty part. The
// parts are views, so they must not outlive the text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A decimal integer with an optional sign and white space around it.
std::optional<int> ParseCode(std::string_view field) {
  std::string_view s = Trim(field);
  // from_chars accepts a minus sign but no plus, so a plus is taken off first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

const char* Flag(bool b) { return b ? "True" : "False"; }

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal but for the case of ASCII letters: a folder on a phone's shared
// storage may not tell the two apart.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The lines of `text` one by one, without building a list of them all.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  // When no '\n' is left, at is npos and substr gives the whole rest as the last line. So "a\n"
  // yields "a" and then one empty line.
  bool Next(std::string_view& line) {
    if (done_) return false;
    const size_t at = rest_.find('\n');
    line = rest_.substr(0, at);
    if (at == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(at + 1);
    }
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

}  // namespace

const char* ChannelName(AppChannel channel) {
  const auto i = static_cast<size_t>(channel);
  // A value past the end of the table gets a name too, so the result is never null.
  return i < kChannelNames.size() ? kChannelNames[i] : "Tap";
}

std::vector<std::string> ChannelNames() { return {kChannelNames.begin(), kChannelNames.end()}; }

std::optional<AppChannel> ChannelFromName(std::string_view name) {
  for (size_t i = 0; i < kChannelNames.size(); ++i) {
    if (name == kChannelNames[i]) return static_cast<AppChannel>(i);
  }
  return std::nullopt;
}

AdConfig* ConfigTable::Find(std::string_view pkg) {
  auto it = index_.find(pkg);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const AdConfig* ConfigTable::Find(std::string_view pkg) const {
  auto it = index_.find(pkg);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// The first entry for a package id wins; a second one is refused and leaves the table as it was.
bool ConfigTable::Add(AdConfig entry) {
  if (index_.count(entry.Pkg)) return false;
  // Has to come before the move below, while entry still holds its Pkg. The size at this point is
  // the position the entry is about to take.
  index_.emplace(entry.Pkg, entries_.size());
  entries_.push_back(std::move(entry));
  return true;
}

// Weighs the parts by powers of 1000 with the last part lowest: "1.2.3" gives 1 * 1000000 + 2 *
// 1000 + 3 = 1002003. An empty part, a sign or a letter gives nullopt.
std::optional<int> ParseVersion(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '.');
  int64_t sum = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view digits = Trim(parts[i]);
    // Ten digits at most keep part well inside int64_t while it is built up.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    int64_t part = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      part = part * 10 + (c - '0');
    }
    // Skipped before the weight is looked at, so leading zeros do no harm: "0.0.0.0.5" is 5
    // although its first part stands at k = 4.
    if (part == 0) continue;
    // The weight 1000^k; beyond k = 3 any non-zero part overflows.
    const size_t k = parts.size() - 1 - i;
    if (k > 3) return std::nullopt;
    int64_t weight = 1;
    for (size_t j = 0; j < k; ++j) weight *= 1000;
    // Compared by division, since ten digits times 1000^3 could overflow even int64_t. At k = 3
    // the largest part allowed is 2.
    if (part > INT_MAX / weight) return std::nullopt;
    sum += part * weight;
    if (sum > INT_MAX) return std::nullopt;
  }
  return static_cast<int>(sum);
}

std::optional<AppSwitches> ParseGames(std::string_view text, std::string_view appId) {
  Lines lines(text);
  std::string_view line;
  for (size_t i = 0; lines.Next(line); ++i) {
    // Only the app's own line is taken apart: a long list costs one pass.
    if (i == 0 || Trim(line.substr(0, line.find(','))) != appId) continue;
    const std::vector<std::string_view> fields = Split(line, ',');
    // A line too short to hold both switches does not end the search; a later line with the same
    // id can still answer.
    if (fields.size() < 3) continue;
    return AppSwitches{Trim(fields[1]) == "1", Trim(fields[2]) == "1"};
  }
  return std::nullopt;
}

// The leading letter or digit rules out "." and "..", and no slash or backslash passes, so an id
// stays a single path component. The names of the two cache files are refused in any mix of upper
// and lower case.
bool IsSafePackageId(std::string_view pkg) {
  constexpr size_t kMaxLength = 128;
  if (pkg.empty() || pkg.size() > kMaxLength || !IsAlnum(pkg.front())) return false;
  for (const char c : pkg) {
    if (!IsAlnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return !SameLetters(pkg, kCacheVersionFile) && !SameLetters(pkg, kCacheConfigFile);
}

// Both why and more may be null. A malformed line fails the whole parse, while reaching kMaxGames
// ends it early with the entries read so far.
std::optional<ConfigTable> ParseConfigs(std::string_view text, std::string* why, bool* more) {
  const auto fail = [why](std::string reason) -> std::optional<ConfigTable> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (more) *more = false;
  Lines lines(text);
  std::string_view raw;
  ConfigTable table;
  for (size_t i = 0; lines.Next(raw); ++i) {
    // The first two lines are passed over unread. Blank lines still advance i, so the line numbers
    // in errors match the text, counted from 1.
    if (i < 2 || Trim(raw).empty()) continue;
    // Tested ahead of parsing, so more is set only when another non-blank line follows a full
    // table.
    if (table.size() == kMaxGames) {
      if (more) *more = true;
      break;
    }
    const std::string line = std::to_string(i + 1);
    const std::vector<std::string_view> f = Split(raw, ',');
    if (f.size() < 10) return fail("line " + line + " has fewer than ten fields");
    // Drops just this line, before its codes are looked at. The id is not trimmed, so a space
    // around it also fails the check.
    if (!IsSafePackageId(f[0])) continue;
    AdConfig c;
    c.Pkg = std::string(f[0]);
    c.GameName = std::string(f[1]);
    c.Url = std::string(f[2]);
    c.IsVideo = Trim(f[3]) == "TRUE";
    c.IsBanner = Trim(f[4]) == "TRUE";
    // Listed in the order of fields 5 to 9, which the loop below relies on.
    int* codes[] = {&c.VersionCode, &c.IconCode, &c.JietuCode, &c.VideoCode, &c.DesCode};
    for (size_t k = 0; k < 5; ++k) {
      const std::optional<int> code = ParseCode(f[5 + k]);
      if (!code) return fail("line " + line + ": code " + std::string(Trim(f[5 + k])) + " is not an integer");
      *codes[k] = *code;
    }
    // c is given away here, so the error takes the id from f[0].
    if (!table.Add(std::move(c)))
      return fail("line " + line + ": package id " + std::string(f[0]) + " repeats");
  }
  return table;
}

std::string LocalConfigText(std::string_view upConfig, const ConfigTable& local) {
  Lines lines(upConfig);
  std::string out;
  // Copies the two lines that ParseConfigs passes over. A missing one still gets its '\n', so the
  // entries begin on the third line even when upConfig is empty.
  for (int i = 0; i < 2; ++i) {
    std::string_view line;
    if (lines.Next(line)) out += line;
    out += '\n';
  }
  for (const AdConfig& c : local) {
    out += c.Pkg + ',' + c.GameName + ',' + c.Url + ',' + Flag(c.IsVideo) + ',' + Flag(c.IsBanner) + ',' +
           std::to_string(c.VersionCode) + ',' + std::to_string(c.IconCode) + ',' +
           std::to_string(c.JietuCode) + ',' + std::to_string(c.VideoCode) + ',' + std::to_string(c.DesCode) +
           '\n';
  }
  return out;
}

}  // namespace sinkhole
