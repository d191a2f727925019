#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/singleton.h"
#include "game/state/user_data.h"

namespace sinkhole {

// Keeps the save file "LocalDataMgr.json" in the data folder in step with the
// record: read once when created, rewritten once a second from the save hook.
//
// A write goes to a temporary file that is flushed and renamed over the old
// one, so the file is always a whole record; the record is also written when
// the game quits or is told to stop (Flush), so the last second is not lost.
//
// A save is never overwritten unless its text was exactly what the game
// writes: a save that cannot be read, is no record, had fields repaired or
// was written otherwise (a key twice) is first kept under a name of its own
// ("LocalDataMgr.json.bad.N", the newest few kept), and a kept copy is never
// overwritten. Where that cannot be done the game plays on without saving.
// Each such problem is reported on standard error and in the log file,
// whatever the framework's log switches say, and a failing write each time
// it starts failing; those that cost the player progress are also shown to
// the player (engine::TellPlayer).
class LocalDataMgr final : public vorn::SceneSingleton<LocalDataMgr> {
 public:
  static inline std::string JsonData;
  static inline std::function<void()> UpdateAction;
  static constexpr const char* kFileName = "LocalDataMgr.json";
  // A text this long is no record of ours (a record is a few hundred bytes).
  static constexpr size_t kMaxSaveBytes = size_t{1} << 20;
  static constexpr int kKeptCopies = 5;

  std::string DataPath;

  void OnCreate() override;
  void Init() {}
  void Update() override;

  // Writes the record now (at quit, on a stop signal).
  void Flush();
  // Moves a save that is no usable record aside, so that a fresh record
  // never overwrites it; `why` says what is wrong with it.
  void QuarantineBadSave(const std::string& why);
  // Keeps the save's text as read before a record in the game's own form
  // replaces it; `repairs` are what reading it changed.
  void KeepOriginal(const std::string& text, const std::vector<UserData::Repair>& repairs);
  // Why nothing is written to the file this run; empty while saving works.
  const std::string& SavingBlocked() const { return blocked_; }

  // Headless runs of a single level leave the player's file untouched.
  static inline bool ReadOnly = false;

  // The clock of the one-second rule; tests replace it.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static void SetClockForTesting(Clock clock);

 private:
  void ReadSave();
  void Write();
  // Writes JsonData to the file.
  void Store();
  // Stops saving for this run and tells the player why.
  void Block(const std::string& why);
  // The name of a copy newer than every one kept; nothing when no number
  // is left above them.
  std::optional<std::string> NextCopyName() const;
  void PruneCopies() const;

  std::chrono::steady_clock::time_point _curTime;
  std::string blocked_;
  bool writeFailing_ = false;
};

}  // namespace sinkhole
