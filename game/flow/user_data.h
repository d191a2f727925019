#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sinkhole {

// The player's record: progress and settings, saved as compact JSON with the
// keys in this order.
struct UserData {
  // The levels the screens and the track builder can show.
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 999;

  std::string RoleName = "Player";
  int CurSkinId = 101;
  std::vector<int> SkinList{101, 102, 103, 104, 105, 106};
  int Coin = 0;
  bool IsShake = true;
  bool IsSound = true;
  int MaxScore = 0;
  int Level = 1;
  int PlayCount = 0;

  bool operator==(const UserData&) const = default;

  std::string ToJson() const;
  // The record in `text`, keys missing or of the wrong type keeping their
  // defaults; nothing when the text is not a JSON object.
  static std::optional<UserData> FromJson(const std::string& text);
};

void to_json(nlohmann::ordered_json& j, const UserData& d);

}  // namespace sinkhole
