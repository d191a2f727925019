#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/routine/routine.h"
#include "framework/core/singleton.h"
#include "framework/net/packet.h"
#include "framework/net/socket.h"

namespace vorn {

// The game's TCP connection to its server. Messages reach ReceiveCallBack on
// the main loop, one per frame, from a routine that runs at the end of every
// frame for the life of the manager.
class SNetMgr : public SceneSingleton<SNetMgr> {
 public:
  // The listener for TCP messages.
  static inline std::function<void(SReadPacket&)> ReceiveCallBack;

  void OnCreate() override;
  void OnDestroy() override;

  void Init(const std::string& /*httpurl*/) {}
  bool Connect(const std::string& ip, int32_t port, std::function<void()> callBack = {});
  void ReConnect(std::function<void()> callBack = {});
  void Disconnect();
  void SendMessage(SWritePacket packet);
  void SetBlock(bool state);
  // Holds blocked messages back for `delayTime` seconds of game time.
  void SetBlockTime(float delayTime);
  // Message ids whose messages wait while blocking is on (never removed).
  void AddBlockMesg(std::span<const int32_t> mesgIds);

  SSocket& Socket() { return *_SSocket; }

 private:
  // A member, not a free coroutine: clang 14 cannot build free ones under -fsanitize=function.
  engine::Routine PumpEveryFrame();
  std::unique_ptr<SSocket> _SSocket;
};

// The game's UDP connection; it keeps at most 60 undelivered messages.
class SUdpNetMgr : public SceneSingleton<SUdpNetMgr> {
 public:
  // The listener for UDP messages.
  static inline std::function<void(SReadPacket&)> ReceiveCallBack;

  void OnCreate() override;
  void OnDestroy() override;

  void Init() {}
  bool Connect(const std::string& ip, int32_t port);
  void ReConnect(std::function<void()> callBack = {});
  void Disconnect();
  void SendMessage(SWritePacket packet);
  void SetRecvBufferLimit(int32_t cnt);

  SSocket& Socket() { return *_SSocket; }

 private:
  // A member, not a free coroutine: clang 14 cannot build free ones under -fsanitize=function.
  engine::Routine PumpEveryFrame();
  std::unique_ptr<SSocket> _SSocket;
};

}  // namespace vorn
