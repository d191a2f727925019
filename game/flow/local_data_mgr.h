#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "framework/core/singleton.h"

namespace sinkhole {

// Keeps the save file "LocalDataMgr.json" in the data folder in step with the
// record: read once when created, rewritten once a second from the save hook.
//
// A write goes to a temporary file that is flushed and renamed over the old
// one, so the file is always a whole record; the record is also written when
// the game quits or is told to stop (Flush), so the last second is not lost.
class LocalDataMgr final : public vorn::SceneSingleton<LocalDataMgr> {
 public:
  static inline std::string JsonData;
  static inline std::function<void()> UpdateAction;
  static constexpr const char* kFileName = "LocalDataMgr.json";

  std::string DataPath;

  void OnCreate() override;
  void Init() {}
  void Update() override;

  // Writes the record now (at quit, on a stop signal).
  void Flush();
  // Moves an unreadable save aside to "LocalDataMgr.json.bad" (an earlier
  // one becomes ".bad.1") so that a fresh record never overwrites it.
  void QuarantineBadSave();
  // Headless runs of a single level leave the player's file untouched.
  static inline bool ReadOnly = false;

  // The clock of the one-second rule; tests replace it.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static void SetClockForTesting(Clock clock);

 private:
  void Write();
  std::chrono::steady_clock::time_point _curTime;
};

}  // namespace sinkhole
