/*
 * Turns the player's record into JSON text and back, saving what it can from a damaged text.
 * FromJson starts from a record of defaults and lets a FieldReader overwrite one field after
 * another, so whatever the reader rejects simply keeps its default. Each repair becomes a line in
 * the caller's list, quoting the bad value and the one used instead. The worn skin is checked at
 * the end, because that needs both the skin id and the list already read.
 */
#include "game/flow/user_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/json_record.h"

namespace sinkhole {
namespace {
using json = nlohmann::json;

// A number that is whole in value (40 and 40.0 alike); values beyond int64
// come back as its ends, to be brought into the field's range.
std::optional<int64_t> WholeNumber(const json& v) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  // Tested before the signed case because the library counts unsigned numbers as integers too:
  // 9223372036854775808 read as int64 would turn negative, while here it becomes kMax.
  if (v.is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), kMax));
  if (v.is_number_integer()) return v.get<int64_t>();
  if (!v.is_number_float()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
  // 2^63 is exact as a double but one more than int64 holds, so it must not reach the cast. The
  // lower test is strict because -2^63 itself still fits.
  if (d >= 0x1p63) return kMax;
  if (d < -0x1p63) return kMin;
  return static_cast<int64_t>(d);
}

// A value as the player would see it in the file, cut short when long.
std::string Shown(const json& v) {
  // With the replace handler, dump does not throw on a string that is not valid UTF-8.
  std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// Reads the fields of one record and notes every repair it makes.
class FieldReader {
 public:
  // Only a reference to the record is kept, so the parsed JSON must outlive the reader. `repairs`
  // may be null; the notes are then dropped.
  FieldReader(const json& record, std::vector<std::string>* repairs) : record_(record), repairs_(repairs) {}

  // The clamped value is stored before the repair is noted, so the note can quote it: Coin 100000
  // becomes 99999 and the line ends "99999 is used". The bounds must lie within int, or the cast
  // would lose digits.
  void Whole(const char* key, int& out, int64_t lo, int64_t hi) {
    const json* v = Find(key);
    if (!v) return;
    const std::optional<int64_t> n = WholeNumber(*v);
    if (!n) return Repair(key, *v, "is not a whole number", out);
    out = static_cast<int>(std::clamp(*n, lo, hi));
    if (*n < lo || *n > hi)
      Repair(key, *v, "is out of its range " + std::to_string(lo) + ".." + std::to_string(hi), out);
  }

  void Flag(const char* key, bool& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) return Repair(key, *v, "is not true or false", out);
    out = v->get<bool>();
  }

  void Text(const char* key, std::string& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) return Repair(key, *v, "is not a text", out);
    out = v->get<std::string>();
  }

  // An id outside int is dropped rather than clamped, since a clamped id would name a different
  // skin. [101, "x", 103] gives 101 and 103 with one note; an empty list is accepted and replaces
  // the default one.
  void Skins(const char* key, std::vector<int>& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) return Repair(key, *v, "is not a list", out);
    std::vector<int> skins;
    for (const json& e : *v) {
      const std::optional<int64_t> id = WholeNumber(e);
      if (id && *id >= std::numeric_limits<int>::min() && *id <= std::numeric_limits<int>::max()) {
        skins.push_back(static_cast<int>(*id));
      } else {
        Note(std::string(key) + " element " + Shown(e) + " is not a skin id; dropped");
      }
    }
    out = std::move(skins);
  }

  void Note(std::string repair) {
    if (repairs_) repairs_->push_back(std::move(repair));
  }

 private:
  const json* Find(const char* key) const {
    const auto it = record_.find(key);
    return it == record_.end() ? nullptr : &*it;
  }

  // `kept` is turned into JSON so that numbers, flags, texts and lists are all shown as the file
  // would show them. Call it after the field has its final value.
  template <class T>
  void Repair(const char* key, const json& value, const std::string& why, const T& kept) {
    Note(std::string(key) + " " + Shown(value) + " " + why + "; " + Shown(json(kept)) + " is used");
  }

  const json& record_;
  std::vector<std::string>* repairs_;
};
}  // namespace

// Keys in the field order, as the save file keeps them.
void to_json(nlohmann::ordered_json& j, const UserData& d) {
  // ordered_json keeps the order of insertion, where the plain json type would sort the keys by
  // name.
  j = nlohmann::ordered_json{
      {"RoleName", d.RoleName}, {"CurSkinId", d.CurSkinId}, {"SkinList", d.SkinList},
      {"Coin", d.Coin},         {"IsShake", d.IsShake},     {"IsSound", d.IsSound},
      {"MaxScore", d.MaxScore}, {"Level", d.Level},         {"PlayCount", d.PlayCount}};
}

void UserData::GainCoins(int coins) {
  // The sum is made in 64 bits so it cannot overflow before the clamp: 99990 plus 20 gives 99999,
  // and 5 minus 20 gives 0.
  Coin = static_cast<int>(std::clamp<int64_t>(int64_t{Coin} + coins, 0, kMaxCoin));
}

bool UserData::Owns(int skin) const {
  return std::find(SkinList.begin(), SkinList.end(), skin) != SkinList.end();
}

std::string UserData::ToJson() const { return engine::ToJsonText(*this); }

std::optional<UserData> UserData::FromJson(const std::string& text, std::vector<std::string>* repairs) {
  // The last argument turns parse exceptions off; a broken text comes back as a discarded value
  // instead.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  constexpr int64_t kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
  UserData d;
  FieldReader r(j, repairs);
  r.Text("RoleName", d.RoleName);
  r.Whole("CurSkinId", d.CurSkinId, kIntMin, kIntMax);
  r.Skins("SkinList", d.SkinList);
  r.Whole("Coin", d.Coin, 0, kMaxCoin);
  r.Flag("IsShake", d.IsShake);
  r.Flag("IsSound", d.IsSound);
  r.Whole("MaxScore", d.MaxScore, kIntMin, kIntMax);
  r.Whole("Level", d.Level, kMinLevel, kMaxLevel);
  r.Whole("PlayCount", d.PlayCount, 0, kMaxPlayCount);
  // With the default list, a worn skin of 107 is replaced by 101. The note is written before the
  // id is overwritten, because it quotes the rejected one.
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
