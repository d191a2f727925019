/*
 * Loads the save text into JsonData at creation and writes it back about once a second, putting a
 * save aside under a numbered name before it can be overwritten. OnCreate sets DataPath and calls
 * ReadSave; after that Update lets Write run at most once a second, while Flush calls it at once.
 * ReadOnly, an empty DataPath or a non-empty blocked_ keeps Write from the file. Block sets
 * blocked_ when the folder or path is unusable or an old save could not be kept.
 */
#include "game/flow/local_data_mgr.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/notice.h"
#include "framework/core/log.h"

namespace sinkhole {
namespace {
namespace fs = std::filesystem;

// Held inside a function so that it is built on first use; SetClockForTesting and the timing code
// share this one object.
LocalDataMgr::Clock& ClockFn() {
  static LocalDataMgr::Clock clock = [] { return std::chrono::steady_clock::now(); };
  return clock;
}

const std::string kCopyMark = std::string(LocalDataMgr::kFileName) + ".bad.";

// The numbers of the kept copies beside `savePath`, oldest first.
std::vector<uint64_t> CopyNumbers(const std::string& savePath) {
  std::vector<uint64_t> numbers;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(savePath).parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kCopyMark)) continue;
    uint64_t n = 0;
    const char* first = name.data() + kCopyMark.size();
    const char* last = name.data() + name.size();
    const auto [stop, err] = std::from_chars(first, last, n);
    // The whole rest of the name must be a number that fits 64 bits: .bad.12 gives 12, while
    // .bad.12x and a bare .bad. are skipped.
    if (err == std::errc() && stop == last && first != last) numbers.push_back(n);
  }
  // Sorted as numbers, so 9 comes before 10; NextCopyName relies on the highest being last and
  // PruneCopies on the lowest being first.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string CannotSave(const std::string& why) {
  return "Your progress cannot be saved: " + why + ". The game can still be played.";
}
}  // namespace

void LocalDataMgr::SetClockForTesting(Clock clock) {
  // An empty function restores the steady clock, since calling an empty std::function would throw.
  ClockFn() = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

void LocalDataMgr::OnCreate() {
  SceneSingleton::OnCreate();
  // DataPath stays empty in that case, so its Write leaves the file alone too.
  if (_instance.get() != this) return;  // a second copy is on its way out
  DataPath = engine::DataFolder::File(kFileName);
  ReadSave();
  _curTime = ClockFn()();
  vorn::Log::Info("LocalDataMgr: ", JsonData);
  vorn::Log::Debug("DataPath: ", DataPath);
}

void LocalDataMgr::ReadSave() {
  const engine::PlayerFile file = engine::ReadPlayerFile(DataPath, kMaxSaveBytes);
  using Status = engine::PlayerFile::Status;
  if (file.status == Status::Read) JsonData = file.text;
  // A read-only run still gets the saved text but creates, moves and blocks nothing.
  if (ReadOnly) return;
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
        // Set here so that a first tick that fails as well does not tell the player a second time.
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
  if (now - _curTime < std::chrono::seconds(1)) return;
  _curTime = now;
  Write();
}

void LocalDataMgr::Write() {
  // The hook runs before the guard, so it is called even when saving is off, and before the write,
  // so what it puts in JsonData goes out in the same tick.
  if (UpdateAction) UpdateAction();
  if (ReadOnly || DataPath.empty() || !blocked_.empty()) return;
  // A failed write is tried again at the next tick; the player hears of it
  // each time saving stops working, and the log when it works again.
  std::string error;
  const bool written = engine::WriteTextAtomic(DataPath, JsonData, &error);
  if (written && writeFailing_) Report("save: progress is saved again to " + DataPath, false);
  if (!written && !writeFailing_) Report(CannotSave("writing " + DataPath + " failed (" + error + ")"), true);
  writeFailing_ = !written;
}

void LocalDataMgr::Flush() { Write(); }

void LocalDataMgr::QuarantineBadSave(const std::string& why) {
  if (ReadOnly || DataPath.empty() || !blocked_.empty()) return;
  const std::optional<std::string> copy = NextCopyName();
  std::string error = "no copy number is left";
  // The rename must succeed before JsonData is cleared; if it fails, Block keeps the next tick
  // from writing over the old save.
  if (!copy || !engine::RenameToNewName(DataPath, *copy, &error)) {
    return Block("the save " + DataPath + " is left as it is: " + why + ", and it could not be kept aside (" +
                 error + ")");
  }
  PruneCopies();
  JsonData.clear();
  Report("Your save " + DataPath + " could not be used: " + why + ". It is kept as " + *copy +
             ", and a new game is started.",
         true);
}

void LocalDataMgr::KeepOriginal(const std::string& text, const std::vector<UserData::Repair>& repairs) {
  if (ReadOnly || DataPath.empty() || !blocked_.empty()) return;
  std::string list;
  bool costsProgress = false;
  for (const UserData::Repair& r : repairs) {
    list += (list.empty() ? "" : "; ") + r.what;
    costsProgress = costsProgress || r.costsProgress;
  }
  const std::optional<std::string> copy = NextCopyName();
  std::string error = "no copy number is left";
  // This copies the text and leaves the file at DataPath in place for the next Write to replace,
  // so a failed copy has to block saving.
  if (!copy || !engine::WriteNewText(*copy, text, &error)) {
    const std::string needed =
        repairs.empty() ? "is not in the game's own form" : "needed repairs (" + list + ")";
    return Block("the save " + needed + " and its original could not be kept (" + error + ")");
  }
  PruneCopies();
  if (repairs.empty()) {
    Report(
        "save: " + DataPath + " is not written as the game writes it; the save as it was is kept as " + *copy,
        false);
    return;
  }
  Report("Some fields of your save " + DataPath + " could not be used as they stood: " + list +
             ". The save as it was is kept as " + *copy + ".",
         costsProgress);
}

void LocalDataMgr::Block(const std::string& why) {
  blocked_ = why;
  Report(CannotSave(why), true);
}

void LocalDataMgr::Report(const std::string& text, bool tellPlayer) {
  if (tellPlayer) {
    engine::TellPlayer(text);
  } else {
    engine::WriteLog(engine::LogSeverity::Warning, text);
  }
}

std::optional<std::string> LocalDataMgr::NextCopyName() const {
  const std::vector<uint64_t> numbers = CopyNumbers(DataPath);
  if (!numbers.empty() && numbers.back() == std::numeric_limits<uint64_t>::max()) return std::nullopt;
  // One past the highest, not the first gap: copies 3 and 5 give 6, so number order stays the
  // order of age.
  const uint64_t next = numbers.empty() ? 1 : numbers.back() + 1;
  return DataPath + ".bad." + std::to_string(next);
}

void LocalDataMgr::PruneCopies() const {
  const std::vector<uint64_t> numbers = CopyNumbers(DataPath);
  // Adding kKeptCopies to i avoids an unsigned subtraction that would wrap when there are few
  // copies; with five copies and a limit of three, the two lowest would go.
  for (size_t i = 0; i + kKeptCopies < numbers.size(); ++i) {
    engine::RemoveFile(DataPath + ".bad." + std::to_string(numbers[i]));
  }
}

}  // namespace sinkhole
