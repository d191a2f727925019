#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sinkhole {

// The player's record: progress and settings, saved as compact JSON with the
// keys in this order.
struct UserData {
  // The ranges every screen draws on one line and the track builder lays out:
  // the play screen's level discs hold three digits, the coin pills five, and
  // the track's start writes the level in digit blocks across the lane. A
  // level past the last is played again under the same number; coins past the
  // cap are not paid.
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 999;
  static constexpr int kMaxCoin = 99999;
  static constexpr int kMaxPlayCount = 1'000'000'000;
  static constexpr int kDefaultSkin = 101;

  std::string RoleName = "Player";
  int CurSkinId = kDefaultSkin;
  std::vector<int> SkinList{101, 102, 103, 104, 105, 106};
  int Coin = 0;
  bool IsShake = true;
  bool IsSound = true;
  int MaxScore = 0;
  int Level = kMinLevel;
  int PlayCount = 0;

  bool operator==(const UserData&) const = default;

  // The level after this one (the last level is followed by itself).
  int NextLevel() const { return Level < kMaxLevel ? Level + 1 : kMaxLevel; }
  // Pays coins (or takes them, when negative) within 0..kMaxCoin.
  void GainCoins(int coins);
  // One more finished level, within 0..kMaxPlayCount.
  void CountPlay() { PlayCount = PlayCount < kMaxPlayCount ? PlayCount + 1 : kMaxPlayCount; }
  bool Owns(int skin) const;

  std::string ToJson() const;

  // One field of a saved text that could not be used as it stood, and what
  // was made of it.
  struct Repair {
    std::string what;
    // What the field held could not be read at all (its default is used, or
    // part of it was dropped): the player has lost something.
    bool costsProgress = false;
  };
  // The record in `text`; nothing when the text is not a JSON object. Keys
  // that are missing keep their defaults. Each field stands alone and is
  // read as the value nearest what it holds: a number as the nearest whole
  // number ("40" and 40.5 too), then brought into its range; a skin id only
  // as the very number it names; a text with unreadable characters with
  // those replaced; a key written twice as the value that keeps the most.
  // What cannot be read keeps its default, a bad element of the skin list is
  // dropped alone, and the worn skin must be an owned one (else 101). Each
  // repair is described in `repairs`, so that the original can be kept.
  static std::optional<UserData> FromJson(const std::string& text, std::vector<Repair>* repairs = nullptr);
};

void to_json(nlohmann::ordered_json& j, const UserData& d);

}  // namespace sinkhole
