#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "framework/core/csv_helper.h"
#include "game/flow/user_data.h"

namespace sinkhole {

// State and constants shared by the whole game. Main thread only.
struct CommonData {
  static inline sinkhole::UserData UserData;
  static inline bool GameStart = false;  // a run is under way; holes move
  static inline bool IsPause = false;    // movement paused (signboards, revive, ads)
  static inline bool IsWin = true;       // outcome of the last level
  static inline int GameMode = 1;        // arena kind: 1 six rivals, 2 alone, 3 nineteen or more
  static inline bool IsReset = false;    // restart: variable blocks repeat their variants
  // The quit prompt is up: the whole game waits for the answer (no game time
  // passes, and nothing of a level moves, not even per frame).
  static inline bool IsSuspended = false;

  static inline const std::vector<int> ClassisList{101, 102, 103, 104, 105, 106};
  static inline const std::vector<int> CoinList{1, 2, 3, 4, 5, 8, 9, 12, 13};
  static inline const std::vector<int> TeshuList{16, 19, 20, 22, 23, 24, 25, 27, 28};

  static constexpr int SimpleCount = 5;
  static constexpr int MiddleCount = 17;
  static constexpr int BigCount = 22;

  static constexpr float MoveSpeed = 10;
  static constexpr float RadiusGrowthFactor = 2;
  static constexpr float SpeedGrowthFactor = 0.5f;
  static constexpr float EateDistance = 30;
  static constexpr float ReviveTime = 3;
  static constexpr float GKSpeed = 0.25f;
  static constexpr float GKHSpeed = 0.25f;

  static bool IsClassic(int key);
  static bool IsCoin(int key);
  static bool IsTeshu(int key);
  // Every special skin is owned.
  static bool IsTeshuFinish();
};

// The skin table "Configs/Skin": skin id text -> [id, hole template, colour RRGGBB, effect].
struct ConfigMgr {
  static inline vorn::CsvTable SkinDict;
  static void Init();
  // The row of a skin, or nullptr when the table has none.
  static const std::vector<std::string>* SkinRow(int skinId);
};

using ClipPtr = std::shared_ptr<const engine::AudioClipAsset>;

// The game's sound clips, loaded once at start-up.
struct ClipsManager {
  static inline ClipPtr CoinClip, WinClip, BgClip, LoseClip, btnClip, unlockClip;
  // The level hole grows.
  static inline ClipPtr GrowClip;
  // The swallow pop, one clip per note of its rising scale, lowest first.
  static inline std::array<ClipPtr, 8> SwallowClips;
  static void Init();
};

// Keys of the event bus used by the game.
struct EventMesg {
  static constexpr const char* Game_AddScore = "GameAddScore";
  static constexpr const char* Game_ChangeBig = "ChangeBig";
  static constexpr const char* Game_FUHUOHANDLER = "FuhuoHandler";
  static constexpr const char* Game_Over = "GameOver";
  static constexpr const char* Game_Ready = "GameReady";
  static constexpr const char* Game_Start = "GameStart";
  static constexpr const char* Game_GoToMenu = "GoToMenu";
  static constexpr const char* Game_HoleUpLevel = "HoleUp";
  static constexpr const char* GAME_KILLPLAYER = "KillPlayer";
  static constexpr const char* GAME_ISDEAD = "IsDead";
};

}  // namespace sinkhole
