#include "game/flow/local_data_mgr.h"

#include "engine/platform/data_folder.h"
#include "framework/core/log.h"

namespace sinkhole {
namespace {
LocalDataMgr::Clock& ClockFn() {
  static LocalDataMgr::Clock clock = [] { return std::chrono::steady_clock::now(); };
  return clock;
}
}  // namespace

void LocalDataMgr::SetClockForTesting(Clock clock) {
  ClockFn() = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

void LocalDataMgr::OnCreate() {
  SceneSingleton::OnCreate();
  if (_instance.get() != this) return;  // a second copy is on its way out
  DataPath = engine::DataFolder::File(kFileName);
  if (engine::FileExists(DataPath)) {
    JsonData = engine::ReadText(DataPath).value_or("");
  } else if (!ReadOnly) {
    engine::WriteTextAtomic(DataPath, JsonData);
  }
  _curTime = ClockFn()();
  vorn::Log::Info("LocalDataMgr: ", JsonData);
  vorn::Log::Debug("DataPath: ", DataPath);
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
  if (UpdateAction) UpdateAction();
  if (ReadOnly || DataPath.empty()) return;
  // A failed write is tried again at the next tick.
  engine::WriteTextAtomic(DataPath, JsonData);
}

void LocalDataMgr::Flush() { Write(); }

void LocalDataMgr::QuarantineBadSave() {
  if (ReadOnly || DataPath.empty() || !engine::FileExists(DataPath)) return;
  const std::string bad = DataPath + ".bad";
  if (engine::FileExists(bad)) engine::RenameFile(bad, bad + ".1");
  engine::RenameFile(DataPath, bad);
  vorn::Log::Warning("LocalDataMgr: the save file was not a valid record; kept as ", bad);
  JsonData.clear();
}

}  // namespace sinkhole
