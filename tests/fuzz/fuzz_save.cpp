// The save reader over arbitrary text: it must never crash, every record it
// gives back must be one the game can play (values in their ranges, the worn
// skin owned), and what it writes must read back the same with no repair.
// The text goes through the mending of unreadable characters and numbers
// first, so that pass is fuzzed with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/state/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sinkhole::UserData;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<UserData::Repair> repairs;
  const auto record = UserData::FromJson(text, &repairs);
  if (!record) return 0;
  const UserData& d = *record;
  if (d.Level < UserData::kMinLevel || d.Level > UserData::kMaxLevel) std::abort();
  if (d.Coin < 0 || d.Coin > UserData::kMaxCoin) std::abort();
  if (d.PlayCount < 0 || d.PlayCount > UserData::kMaxPlayCount) std::abort();
  if (!d.Owns(d.CurSkinId)) std::abort();
  std::vector<UserData::Repair> again;
  const auto back = UserData::FromJson(d.ToJson(), &again);
  if (!back || !(*back == d) || !again.empty()) std::abort();
  return 0;
}
