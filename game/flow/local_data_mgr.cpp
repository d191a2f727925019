/*
 * Keeps the save record as text in JsonData and mirrors it to a file. OnCreate reads the file,
 * then Update calls Write about once a second, where UpdateAction refreshes the text before it
 * goes to disk. An unusable save is renamed to a numbered copy, and the original of a repaired one
 * is written to such a copy. When that fails, Block stops further writing, so the player's file is
 * not overwritten. ReadOnly still reads but leaves the disk alone.
 */
#include "game/flow/local_data_mgr.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/notice.h"
#include "framework/core/log.h"

namespace sinkhole {
namespace {
namespace fs = std::filesystem;

LocalDataMgr::Clock& ClockFn() {
  // A function-local static is built on first use, so the clock can be replaced before any manager
  // exists.
  static LocalDataMgr::Clock clock = [] { return std::chrono::steady_clock::now(); };
  return clock;
}

const std::string kCopyMark = std::string(LocalDataMgr::kFileName) + ".bad.";

// The numbers of the kept copies beside `savePath`, oldest first.
std::vector<uint64_t> CopyNumbers(const std::string& savePath) {
  std::vector<uint64_t> numbers;
  std::error_code ec;
  // With ec, a folder that cannot be opened yields an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(fs::path(savePath).parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kCopyMark)) continue;
    uint64_t n = 0;
    const char* first = name.data() + kCopyMark.size();
    const char* last = name.data() + name.size();
    const auto [end, err] = std::from_chars(first, last, n);
    // The whole rest of the name must be a number: "3" counts, while "3x", an empty ending or a
    // number too large for 64 bits is ignored.
    if (err == std::errc() && end == last && first != last) numbers.push_back(n);
  }
  // A directory is listed in no particular order, while NextCopyName needs the highest number last
  // and PruneCopies the lowest first.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string CannotSave(const std::string& why) {
  return "Your progress cannot be saved: " + why + ". The game can still be played.";
}
}  // namespace

void LocalDataMgr::SetClockForTesting(Clock clock) {
  // An empty function puts the steady clock back.
  ClockFn() = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

void LocalDataMgr::OnCreate() {
  SceneSingleton::OnCreate();
  if (_instance.get() != this) return;  // a second copy is on its way out
  DataPath = engine::DataFolder::File(kFileName);
  ReadSave();
  _curTime = ClockFn()();
  vorn::Log::Info("LocalDataMgr: ", JsonData);
  vorn::Log::Debug("DataPath: ", DataPath);
}

// Loads the text first, then decides whether the disk may be touched. On every path that does not
// read a save JsonData is left empty or cleared, or keeps its earlier value, and writing is either
// possible or blocked.
void LocalDataMgr::ReadSave() {
  const engine::PlayerFile file = engine::ReadPlayerFile(DataPath, kMaxSaveBytes);
  using Status = engine::PlayerFile::Status;
  if (file.status == Status::Read) JsonData = file.text;
  // The text is already loaded here, so a read-only run plays with the real record but creates,
  // renames and reports nothing.
  if (ReadOnly) return;
  // Tested before the status, so a folder with an error is neither written to nor searched for
  // copies.
  if (const std::string& folder = engine::DataFolder::Error(); !folder.empty()) {
    return Block("the data folder " + folder);
  }
  switch (file.status) {
    case Status::Read:
      break;
    case Status::Missing:
      // An empty file marks the first start; a failure here is the first
      // sign that the folder cannot be written, and the tick reports it.
      if (std::string error; !engine::WriteTextAtomic(DataPath, JsonData, &error)) {
        // Marks the failure so that the first write that succeeds reports the recovery.
        writeFailing_ = true;
        Report(CannotSave("writing " + DataPath + " failed (" + error + ")"), true);
      }
      break;
    case Status::NotAFile:
      Block(DataPath + " is taken by something that is not a save file (" + file.error + ")");
      break;
    case Status::TooLarge:
    case Status::Unreadable:
      QuarantineBadSave("it could not be read (" + file.error + ")");
      break;
  }
}

void LocalDataMgr::Update() {
  // Elapsed time is measured on a steady clock: a clock set back by the
  // player must not stop the saving.
  const auto now = ClockFn()();
  // Calls 0.4 s and 0.9 s after the last write return here; one at 1.02 s writes and becomes the
  // new starting point.
  if (now - _curTime < std::chrono::seconds(1)) return;
  _curTime = now;
  Write();
}

void LocalDataMgr::Write() {
  // Runs ahead of the checks, so JsonData follows the live record even when nothing may be
  // written.
  if (UpdateAction) UpdateAction();
  if (ReadOnly || DataPath.empty() || !blocked_.empty()) return;
  // A failed write is tried again at the next tick; the player hears of it
  // once, and once more when saving works again.
  std::string error;
  if (engine::WriteTextAtomic(DataPath, JsonData, &error)) {
    if (writeFailing_) Report("save: progress is saved again to " + DataPath, false);
    writeFailing_ = false;
    return;
  }
  writeFailing_ = true;
  Report(CannotSave("writing " + DataPath + " failed (" + error + ")"), true);
}

void LocalDataMgr::Flush() { Write(); }

void LocalDataMgr::QuarantineBadSave(const std::string& why) {
  if (ReadOnly || DataPath.empty() || !blocked_.empty()) return;
  const std::string copy = NextCopyName();
  // Renaming moves the bad save out of the way in one step. If it fails the file is still in
  // place, and Block keeps the next tick from writing over it.
  if (std::string error; !engine::RenameFile(DataPath, copy, &error)) {
    return Block("the save " + DataPath + " is left as it is: " + why + ", and it could not be kept aside (" +
                 error + ")");
  }
  PruneCopies();
  // The empty text makes LoadUserData start a new record when the file could not be read.
  JsonData.clear();
  Report("Your save " + DataPath + " could not be used: " + why + ". It is kept as " + copy +
             ", and a new game is started.",
         true);
}

// Saves the text as it was before the repairs, because the next tick replaces the save file with
// the repaired record. If the copy cannot be written, saving is blocked so that the original
// survives.
void LocalDataMgr::KeepOriginal(const std::string& text, const std::vector<std::string>& repairs) {
  if (ReadOnly || DataPath.empty() || !blocked_.empty() || repairs.empty()) return;
  std::string list;
  for (const std::string& r : repairs) list += (list.empty() ? "" : "; ") + r;
  const std::string copy = NextCopyName();
  if (std::string error; !engine::WriteTextAtomic(copy, text, &error)) {
    return Block("the save needed repairs (" + list + ") and its original could not be kept (" + error + ")");
  }
  PruneCopies();
  Report("save: some fields of " + DataPath + " could not be used as they stood: " + list +
             ". The save as it was is kept as " + copy,
         false);
}

void LocalDataMgr::Block(const std::string& why) {
  // A non-empty reason is itself the flag: Write, QuarantineBadSave and KeepOriginal return early
  // while it is set.
  blocked_ = why;
  Report(CannotSave(why), true);
}

void LocalDataMgr::Report(const std::string& text, bool tellPlayer) {
  // The same text is reported once, so a write that fails every second with the same error gives a
  // single message; a different error gives another.
  if (!reported_.insert(text).second) return;
  if (tellPlayer) {
    engine::TellPlayer(text);
  } else {
    engine::WriteLog(engine::LogSeverity::Warning, text);
  }
}

std::string LocalDataMgr::NextCopyName() const {
  const std::vector<uint64_t> numbers = CopyNumbers(DataPath);
  // One past the highest number, without filling gaps: copies 2 and 5 are followed by 6, so a
  // higher number means a newer copy.
  const uint64_t next = numbers.empty() ? 1 : numbers.back() + 1;
  return DataPath + ".bad." + std::to_string(next);
}

void LocalDataMgr::PruneCopies() const {
  const std::vector<uint64_t> numbers = CopyNumbers(DataPath);
  // Removes from the oldest until kKeptCopies are left. The limit is added to i because
  // subtracting it from an unsigned size would wrap around when there are fewer copies than that.
  for (size_t i = 0; i + kKeptCopies < numbers.size(); ++i) {
    engine::RemoveFile(DataPath + ".bad." + std::to_string(numbers[i]));
  }
}

}  // namespace sinkhole
