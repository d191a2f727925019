#include "game/flow/user_data.h"

#include <nlohmann/json.hpp>

#include "engine/platform/json_record.h"

namespace sinkhole {
namespace {
using json = nlohmann::json;

template <class T>
void Take(const json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) out = it->get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX) {
      out = it->get<int>();
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) out = it->get<std::string>();
  } else {
    if (!it->is_array()) return;
    std::vector<int> list;
    for (const json& e : *it) {
      if (!e.is_number_integer()) return;  // one bad element spoils the field, not the record
      list.push_back(e.get<int>());
    }
    out = std::move(list);
  }
}
}  // namespace

// Keys in the field order, as the save file keeps them.
void to_json(nlohmann::ordered_json& j, const UserData& d) {
  j = nlohmann::ordered_json{{"RoleName", d.RoleName}, {"CurSkinId", d.CurSkinId}, {"SkinList", d.SkinList},
                             {"Coin", d.Coin},         {"IsShake", d.IsShake},     {"IsSound", d.IsSound},
                             {"MaxScore", d.MaxScore}, {"Level", d.Level},         {"PlayCount", d.PlayCount}};
}

std::string UserData::ToJson() const { return engine::ToJsonText(*this); }

std::optional<UserData> UserData::FromJson(const std::string& text) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  UserData d;
  Take(j, "RoleName", d.RoleName);
  Take(j, "CurSkinId", d.CurSkinId);
  Take(j, "SkinList", d.SkinList);
  Take(j, "Coin", d.Coin);
  Take(j, "IsShake", d.IsShake);
  Take(j, "IsSound", d.IsSound);
  Take(j, "MaxScore", d.MaxScore);
  Take(j, "Level", d.Level);
  Take(j, "PlayCount", d.PlayCount);
  return d;
}

}  // namespace sinkhole
