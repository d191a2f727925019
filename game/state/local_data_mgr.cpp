/*
 * Holds the player's record as text in JsonData and copies it to one file about once a second.
 * OnCreate reads the file; after that Update calls Write, which runs UpdateAction and then stores
 * whatever JsonData holds. QuarantineBadSave and KeepOriginal put a problem save aside under the
 * next copy number and then prune the oldest copies. If that fails, Block fills blocked_, and from
 * then on Write and both of those leave the disk alone.
 */
#include "game/state/local_data_mgr.h"

#include <algorithm>
#include <array>
#include <cctype>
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

// A function-local static, built at first use; OnCreate and Update both read it, so a replaced
// clock reaches both.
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
    // The whole rest of the name must be a number that fits: "LocalDataMgr.json.bad.12" gives 12,
    // while "LocalDataMgr.json.bad.12x" or a name ending at the mark is skipped.
    if (err == std::errc() && stop == last && first != last) numbers.push_back(n);
  }
  // Sorted as numbers, 9 comes before 10, which text order would reverse; callers take the last as
  // the newest.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// What the player is told, in the game's three languages.
using Words = std::array<std::string, 3>;
const Words kCannotSave = {"无法保存你的进度，但游戏仍可继续。",
                           "Your progress cannot be saved. The game can still be played.",
                           "進行状況を保存できません。ゲームはこのまま遊べます。"};
const Words kNewGame = {
    "你的存档无法使用，已开始新游戏。原存档已另行保存。",
    "Your save could not be used, so a new game is started. The save is kept as it was.",
    "セーブデータが使えないため、新しいゲームを始めます。元のセーブデータは別に保存してあります。"};
const Words kPartReset = {
    "存档中有部分内容无法读取，已恢复为默认值。原存档已另行保存。",
    "Part of your save could not be read and was reset. The save is kept as it was.",
    "セーブデータの一部が読めなかったため、初期値に戻しました。元のセーブデータは別に保存してあります。"};

// "writing x failed" as a sentence of its own: "Writing x failed."
std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

void Log(const std::string& line) { engine::WriteLog(engine::LogSeverity::Warning, line); }
}  // namespace

void LocalDataMgr::SetClockForTesting(Clock clock) {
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

void LocalDataMgr::ReadSave() {
  const engine::PlayerFile file = engine::ReadPlayerFile(DataPath, kMaxSaveBytes);
  using Status = engine::PlayerFile::Status;
  // Taken before the ReadOnly check, so a read-only run still starts from the player's record.
  if (file.status == Status::Read) JsonData = file.text;
  if (ReadOnly) return;
  if (const std::string& folder = engine::DataFolder::Error(); !folder.empty()) {
    return Block("the data folder " + folder);
  }
  switch (file.status) {
    case Status::Read:
      break;
    case Status::Missing:
      // An empty file marks the first start; a failure here is the first
      // sign that the folder cannot be written.
      Store();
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
  // The next second counts from the tick that wrote, so a long frame causes one write, not
  // several: after a write at 1.3 s the next comes no sooner than 2.3 s.
  if (now - _curTime < std::chrono::seconds(1)) return;
  _curTime = now;
  Write();
}

void LocalDataMgr::Write() {
  // Runs even when nothing may be written, so the hook keeps its beat in read-only and blocked
  // runs.
  if (UpdateAction) UpdateAction();
  if (ReadOnly || DataPath.empty() || !blocked_.empty()) return;
  Store();
}

// A failed write is tried again at the next tick; the player hears of it
// each time saving stops working, and the log when it works again.
void LocalDataMgr::Store() {
  std::string error;
  // With writes that fail, fail, succeed and fail, the player is told at the first and fourth, and
  // the log gets its line at the third.
  const bool written = engine::WriteTextAtomic(DataPath, JsonData, &error);
  if (written && writeFailing_) Log("save: progress is saved again to " + DataPath);
  if (!written && !writeFailing_) {
    engine::TellPlayer({kCannotSave, Sentence("writing " + DataPath + " failed (" + error + ")")});
  }
  writeFailing_ = !written;
}

void LocalDataMgr::Flush() { Write(); }

void LocalDataMgr::QuarantineBadSave(const std::string& why) {
  if (ReadOnly || DataPath.empty() || !blocked_.empty()) return;
  const std::optional<std::string> copy = NextCopyName();
  // Stands when NextCopyName gives nothing, because the rename is then skipped.
  std::string error = "no copy number is left";
  if (!copy || !engine::RenameToNewName(DataPath, *copy, &error)) {
    return Block("the save " + DataPath + " is left as it is: " + why + ", and it could not be kept aside (" +
                 error + ")");
  }
  PruneCopies();
  // Cleared once the file has moved, so the next Store does not write the rejected text back.
  JsonData.clear();
  engine::TellPlayer({kNewGame, DataPath + ": " + why + ". It is kept as " + *copy + "."});
}

// The copy is made from `text`, not by moving the file, so the save stays in place until the next
// Store replaces it.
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
  if (!copy || !engine::WriteNewText(*copy, text, &error)) {
    const std::string needed =
        repairs.empty() ? "is not in the game's own form" : "needed repairs (" + list + ")";
    return Block("the save " + needed + " and its original could not be kept (" + error + ")");
  }
  PruneCopies();
  if (repairs.empty()) {
    return Log("save: " + DataPath + " is not written as the game writes it; the save as it was is kept as " +
               *copy);
  }
  const std::string detail = "Some fields of " + DataPath + " could not be used as they stood: " + list +
                             ". The save as it was is kept as " + *copy + ".";
  if (costsProgress) {
    engine::TellPlayer({kPartReset, detail});
  } else {
    Log("save: " + detail);
  }
}

void LocalDataMgr::Block(const std::string& why) {
  // Nothing clears this again, so saving stays off for the run; `why` must not be empty, since
  // empty means saving works.
  blocked_ = why;
  engine::TellPlayer({kCannotSave, Sentence(why)});
}

std::optional<std::string> LocalDataMgr::NextCopyName() const {
  const std::vector<uint64_t> numbers = CopyNumbers(DataPath);
  // Adding one to the largest number would wrap to 0 and make the newest copy look the oldest.
  if (!numbers.empty() && numbers.back() == std::numeric_limits<uint64_t>::max()) return std::nullopt;
  // Gaps are not refilled: copies 3 and 7 give 8, so a higher number means a later copy.
  const uint64_t next = numbers.empty() ? 1 : numbers.back() + 1;
  return DataPath + ".bad." + std::to_string(next);
}

void LocalDataMgr::PruneCopies() const {
  const std::vector<uint64_t> numbers = CopyNumbers(DataPath);
  // Adding on the left avoids an unsigned subtraction that would wrap with fewer than five copies.
  // Seven copies lose the two oldest; three lose none.
  for (size_t i = 0; i + kKeptCopies < numbers.size(); ++i) {
    engine::RemoveFile(DataPath + ".bad." + std::to_string(numbers[i]));
  }
}

}  // namespace sinkhole
