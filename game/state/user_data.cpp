#include "game/state/user_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/platform/json_record.h"

namespace sinkhole {
namespace {
using json = nlohmann::json;
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// The top-level members of a record in the order written, a key written
// twice included (a JSON object keeps only the last).
using Members = std::vector<std::pair<std::string, json>>;

std::optional<Members> ReadMembers(const std::string& text) {
  Members members;
  std::string key;
  const json::parser_callback_t collect = [&](int depth, json::parse_event_t event, json& parsed) {
    if (depth != 1) return true;
    if (event == json::parse_event_t::key) {
      key = parsed.get<std::string>();
    } else if (event == json::parse_event_t::value || event == json::parse_event_t::array_end ||
               event == json::parse_event_t::object_end) {
      members.emplace_back(key, parsed);  // a member's value, whole at its end
    }
    return true;
  };
  const json record = json::parse(text, collect, false);
  if (record.is_discarded() || !record.is_object()) return std::nullopt;
  return members;
}

// The number a text holds when the whole text is one in JSON's own form
// ("40", "2e3"): an older or hand-edited save may quote its numbers.
std::optional<double> NumberInText(const json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.empty() || !(s.front() == '-' || (s.front() >= '0' && s.front() <= '9'))) return std::nullopt;
  double d = 0;
  const char* end = s.data() + s.size();
  const auto [p, ec] = std::from_chars(s.data(), end, d);
  if (p != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  if (ec != std::errc()) return std::nullopt;
  return d;
}

// An integer of the JSON reader as an int64, beyond which its ends stand in.
int64_t WholeOf(const json& v) {
  if (v.is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), kInt64Max));
  return v.get<int64_t>();
}

// A double as an int64, beyond which its ends stand in.
int64_t Saturated(double d) {
  if (d >= 0x1p63) return kInt64Max;
  if (d < -0x1p63) return kInt64Min;
  return static_cast<int64_t>(d);
}

// A value as the player would see it in the file, cut short when long.
std::string Shown(const json& v) {
  std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// Reads the fields of one record and notes every repair it makes.
class FieldReader {
 public:
  FieldReader(const Members& members, std::vector<UserData::Repair>* repairs)
      : members_(members), repairs_(repairs) {}

  // A count or an amount: the nearest whole number within lo..hi. A key
  // written twice keeps the largest: the player's progress only grows.
  void Amount(const char* key, int& out, int64_t lo, int64_t hi, bool progress) {
    const std::vector<const json*> values = Values(key, "the largest is used");
    std::optional<int64_t> best;
    for (const json* v : values) {
      const std::optional<int64_t> n = NearestWhole(key, *v);
      if (!n) continue;
      const int64_t kept = std::clamp(*n, lo, hi);
      if (*n != kept)
        Note(Said(key, *v) + " is out of its range " + Range(lo, hi) + "; " + std::to_string(kept) +
             " is used");
      best = std::max(best.value_or(kept), kept);
    }
    if (best) {
      out = static_cast<int>(*best);
    } else if (!values.empty()) {
      Repair(key, *values.front(), "is not a number", out, progress);
    }
  }

  // A skin id names one skin: only the whole number it is, nothing near it.
  static std::optional<int> Id(const json& v) {
    if (v.is_number_integer()) return Narrow(WholeOf(v));
    const std::optional<double> d =
        v.is_number_float() ? std::optional<double>(v.get<double>()) : NumberInText(v);
    if (!d || !std::isfinite(*d) || std::trunc(*d) != *d) return std::nullopt;
    return Narrow(Saturated(*d));
  }

  void SkinId(const char* key, int& out) {
    const std::vector<const json*> values = Values(key, kFirstRead);
    for (const json* v : values) {
      if (const std::optional<int> id = Id(*v)) {
        if (v->is_string())
          Note(Said(key, *v) + " is a number written as a text; " + std::to_string(*id) + " is used");
        out = *id;
        return;
      }
    }
    if (!values.empty()) Repair(key, *values.front(), "is not a skin id", out, true);
  }

  // Every skin of every list written, each once: none the player owned is lost.
  void Skins(const char* key, std::vector<int>& out) {
    const std::vector<const json*> lists = Values(key, "every skin of them is kept");
    std::vector<int> skins;
    bool any = false;
    for (const json* v : lists) {
      if (!v->is_array()) continue;
      any = true;
      for (const json& e : *v) {
        const std::optional<int> id = Id(e);
        if (!id) {
          Note(std::string(key) + " element " + Shown(e) + " is not a skin id; dropped", true);
        } else if (std::find(skins.begin(), skins.end(), *id) == skins.end()) {
          skins.push_back(*id);
        }
      }
    }
    if (any) {
      out = std::move(skins);
    } else if (!lists.empty()) {
      Repair(key, *lists.front(), "is not a list", out, true);
    }
  }

  void Flag(const char* key, bool& out) {
    const std::vector<const json*> values = Values(key, kFirstRead);
    for (const json* v : values) {
      if (v->is_boolean()) {
        out = v->get<bool>();
        return;
      }
      if (const std::optional<bool> b = NearestFlag(*v)) {
        Note(Said(key, *v) + " is not true or false; " + (*b ? "true" : "false") + " is used");
        out = *b;
        return;
      }
    }
    if (!values.empty()) Repair(key, *values.front(), "is not true or false", out, false);
  }

  void Text(const char* key, std::string& out) {
    const std::vector<const json*> values = Values(key, kFirstRead);
    for (const json* v : values) {
      if (v->is_string()) {
        out = v->get<std::string>();
        return;
      }
      if (v->is_number()) {
        out = v->dump();
        Note(Said(key, *v) + " is not a text; \"" + out + "\" is used");
        return;
      }
    }
    if (!values.empty()) Repair(key, *values.front(), "is not a text", out, false);
  }

  void Note(std::string what, bool costsProgress = false) {
    if (repairs_) repairs_->push_back({std::move(what), costsProgress});
  }

 private:
  static constexpr const char* kFirstRead = "the first that can be read is used";

  // Every value written under `key`; a key written more than once is noted
  // with the `rule` that picks among its values.
  std::vector<const json*> Values(const char* key, const char* rule) {
    std::vector<const json*> values;
    std::string shown;
    for (const auto& [name, value] : members_) {
      if (name != key) continue;
      values.push_back(&value);
      shown += (shown.empty() ? "" : ", ") + Shown(value);
    }
    if (values.size() > 1) {
      Note(std::string(key) + " is written " + std::to_string(values.size()) + " times (" + shown + "); " +
           rule);
    }
    return values;
  }

  std::optional<int64_t> NearestWhole(const char* key, const json& v) {
    if (v.is_number_integer()) return WholeOf(v);
    const std::optional<double> d =
        v.is_number_float() ? std::optional<double>(v.get<double>()) : NumberInText(v);
    if (!d) return std::nullopt;
    const int64_t n = Saturated(std::round(*d));
    if (v.is_string()) {
      Note(Said(key, v) + " is a number written as a text; " + std::to_string(n) + " is read");
    } else if (std::trunc(*d) != *d && std::isfinite(*d)) {
      Note(Said(key, v) + " is not a whole number; " + std::to_string(n) + " is read");
    }
    return n;
  }

  static std::optional<bool> NearestFlag(const json& v) {
    if (v.is_number() && (v == 0 || v == 1)) return v == 1;
    if (v == "true" || v == "false") return v == "true";
    return std::nullopt;
  }

  static std::optional<int> Narrow(int64_t n) {
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
  }

  static std::string Said(const char* key, const json& v) { return std::string(key) + " " + Shown(v); }
  static std::string Range(int64_t lo, int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

  template <class T>
  void Repair(const char* key, const json& value, const std::string& why, const T& kept, bool progress) {
    Note(Said(key, value) + " " + why + "; " + Shown(json(kept)) + " is used", progress);
  }

  const Members& members_;
  std::vector<UserData::Repair>* repairs_;
};
}  // namespace

// Keys in the field order, as the save file keeps them.
void to_json(nlohmann::ordered_json& j, const UserData& d) {
  j = nlohmann::ordered_json{
      {"RoleName", d.RoleName}, {"CurSkinId", d.CurSkinId}, {"SkinList", d.SkinList},
      {"Coin", d.Coin},         {"IsShake", d.IsShake},     {"IsSound", d.IsSound},
      {"MaxScore", d.MaxScore}, {"Level", d.Level},         {"PlayCount", d.PlayCount}};
}

void UserData::GainCoins(int coins) {
  Coin = static_cast<int>(std::clamp<int64_t>(int64_t{Coin} + coins, 0, kMaxCoin));
}

bool UserData::Owns(int skin) const {
  return std::find(SkinList.begin(), SkinList.end(), skin) != SkinList.end();
}

std::string UserData::ToJson() const { return engine::ToJsonText(*this); }

std::optional<UserData> UserData::FromJson(const std::string& text, std::vector<Repair>* repairs) {
  std::vector<std::string> mended;
  const std::optional<Members> members = ReadMembers(engine::MendJsonText(text, &mended));
  if (!members) return std::nullopt;
  constexpr int64_t kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
  UserData d;
  FieldReader r(*members, repairs);
  for (std::string& m : mended) r.Note(std::move(m));
  r.Text("RoleName", d.RoleName);
  r.SkinId("CurSkinId", d.CurSkinId);
  r.Skins("SkinList", d.SkinList);
  r.Amount("Coin", d.Coin, 0, kMaxCoin, true);
  r.Flag("IsShake", d.IsShake);
  r.Flag("IsSound", d.IsSound);
  r.Amount("MaxScore", d.MaxScore, kIntMin, kIntMax, true);
  r.Amount("Level", d.Level, kMinLevel, kMaxLevel, true);
  r.Amount("PlayCount", d.PlayCount, 0, kMaxPlayCount, true);
  if (!d.Owns(d.CurSkinId)) {
    r.Note("CurSkinId " + std::to_string(d.CurSkinId) + " is not an owned skin; " +
           std::to_string(kDefaultSkin) + " is worn");
    d.CurSkinId = kDefaultSkin;
    // The default skin is everyone's from the first start.
    if (!d.Owns(kDefaultSkin)) d.SkinList.insert(d.SkinList.begin(), kDefaultSkin);
  }
  return d;
}

}  // namespace sinkhole
