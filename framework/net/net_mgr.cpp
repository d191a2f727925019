/*
 * Runs a TCP and a UDP connection from the main loop through two managers built alike. OnCreate
 * makes the manager's SSocket and starts a routine that pumps it at the end of each frame; queued
 * sends and received messages move along in that Pump. The remaining methods hand their arguments
 * to the socket, so OnCreate has to run before them.
 */
#include "framework/net/net_mgr.h"

#include <utility>

#include "framework/core/timer.h"

namespace vorn {

// ---- SNetMgr ----

void SNetMgr::OnCreate() {
  SceneSingleton<SNetMgr>::OnCreate();
  _SSocket = std::make_unique<SSocket>();
  StartRoutine(PumpEveryFrame());
}

engine::Routine SNetMgr::PumpEveryFrame() {
  while (true) {
    co_await engine::EndOfFrame{};
    _SSocket->Pump();
  }
}

void SNetMgr::OnDestroy() { Disconnect(); }

// True means only that the attempt has begun: the callback runs from a later Pump, after success
// and failure alike. On false it is dropped uncalled.
bool SNetMgr::Connect(const std::string& ip, int32_t port, std::function<void()> callBack) {
  return _SSocket->Connect(ip, port, std::move(callBack));
}

void SNetMgr::ReConnect(std::function<void()> callBack) { _SSocket->ReConnect(std::move(callBack)); }
void SNetMgr::Disconnect() { _SSocket->Disconnect(); }
void SNetMgr::SendMessage(SWritePacket packet) { _SSocket->SendMessage(std::move(packet)); }
void SNetMgr::SetBlock(bool state) { _SSocket->SocketBlocking = state; }

void SNetMgr::SetBlockTime(float delayTime) {
  SetBlock(true);
  // The timer dies with the manager's object; the handle covers a manager removed on its own.
  const engine::Ref<SNetMgr> self(this);
  SceneExtend::Invoke(&object(), delayTime, [self] {
    if (SNetMgr* mgr = self.get()) mgr->SetBlock(false);
  });
}

void SNetMgr::AddBlockMesg(std::span<const int32_t> mesgIds) { _SSocket->AddBlockMesg(mesgIds); }

// ---- SUdpNetMgr ----

void SUdpNetMgr::OnCreate() {
  SceneSingleton<SUdpNetMgr>::OnCreate();
  _SSocket = std::make_unique<SSocket>();
  // With 60 messages waiting, the next arrival pushes out the oldest. Held-back messages sit in a
  // queue of their own, which this limit does not touch.
  _SSocket->RecevBufferLimit = 60;
  StartRoutine(PumpEveryFrame());
}

engine::Routine SUdpNetMgr::PumpEveryFrame() {
  while (true) {
    co_await engine::EndOfFrame{};
    _SSocket->Pump();
  }
}

void SUdpNetMgr::OnDestroy() { Disconnect(); }

bool SUdpNetMgr::Connect(const std::string& ip, int32_t port) { return _SSocket->UDPConnect(ip, port); }

// UDP has no handshake to wait for, so the callback runs before this returns, whatever UDPConnect
// reports.
void SUdpNetMgr::ReConnect(std::function<void()> callBack) {
  const SConnectInfo info = _SSocket->ConnectInfo();
  _SSocket->UDPConnect(info.Ip, info.Port);
  if (callBack) callBack();
}

void SUdpNetMgr::Disconnect() { _SSocket->Disconnect(); }
void SUdpNetMgr::SendMessage(SWritePacket packet) { _SSocket->SendMessage(std::move(packet)); }
void SUdpNetMgr::SetRecvBufferLimit(int32_t cnt) { _SSocket->RecevBufferLimit = cnt; }

}  // namespace vorn
