#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "framework/core/csv_helper.h"
#include "game/state/user_data.h"

namespace sinkhole {

// State and constants shared by the whole game. Main thread only.
struct CommonData {
  static inline sinkhole::UserData UserData;
  static inline bool GameStart = false;  // a run is under way; holes move
  static inline bool IsPause = false;    // movement paused (signboards, revive, ads)
  static inline bool IsWin = true;       // outcome of the last level
  static inline int GameMode = 1;        // arena kind: 1 six rivals, 2 alone, 3 nineteen or more
  static inline bool IsReset = false;    // restart: variable blocks repeat their variants
  // A prompt is up (UiPromptPanel): the whole game waits for the answer (no game time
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
  static constexpr float EateDistance = 10;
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

  // Calls from the rules up to the screens above them, which hear them:
  // a run that plays by itself behind the real screens (LevelRun, ArenaRun)
  // takes the screen from the splash and the menu, then shows the play
  // screen of its level (with a first touch) or of its match...
  static constexpr const char* Game_RunLeaveMenu = "RunLeaveMenu";
  static constexpr const char* Game_RunShowLevel = "RunShowLevel";
  static constexpr const char* Game_RunShowArena = "RunShowArena";
  // ...and the arena's bot has its thumb on the stick (a BotThumb*): the
  // play screen, when up, takes it as a player's thumb.
  static constexpr const char* Game_BotSteer = "BotSteer";
  // From one screen to another below it: the skin shop closed, the menu comes back.
  static constexpr const char* Game_SkinShopClosed = "SkinShopClosed";
};

}  // namespace sinkhole
