#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/log.h"
#include "framework/net/packet.h"

namespace vorn {

struct SConnectInfo {
  std::string Ip;
  int32_t Port = 0;
  bool IsConnect = false;
  bool IsNeedClose = false;
  void Clear() { *this = SConnectInfo(); }
};

enum class SSocketType { tcp = 0, udp = 1 };

class ISocket {
 public:
  virtual ~ISocket() = default;
  virtual bool Connect(const std::string& ip, int32_t port, std::function<void()> callBack) = 0;
  virtual void Disconnect() = 0;
  virtual bool IsConnect() const = 0;
  virtual void SendMessage(SWritePacket packet) = 0;
};

// One client connection to a game server over TCP or UDP. Outgoing packets
// wait in a queue; incoming bytes are framed into messages on the I/O thread
// and handed to the TCP or UDP listener by Pump() on the main loop, one per
// frame (plus one held-back message once blocking ends).
//
// Connect and receive completions run on the connection's own I/O thread. The
// queues, the receive cache, the blocked ids and the connection state are
// shared with it under one lock. Everything the I/O thread has to say (log
// lines, the connect callback) is queued and said by Pump(), so that the log
// and every callback stay on the main loop.
class SSocket : public ISocket {
 public:
  SSocket();
  ~SSocket() override;
  SSocket(const SSocket&) = delete;
  SSocket& operator=(const SSocket&) = delete;

  // TCP. True when the asynchronous connect was started; `callBack` then runs
  // on the main loop once it has ended, whether it succeeded or not.
  bool Connect(const std::string& ip, int32_t port, std::function<void()> callBack) override;
  // UDP: connected at once (true) unless the host does not resolve or the socket cannot be made.
  bool UDPConnect(const std::string& ip, int32_t port);
  // Connects again to the stored address in the connection's own kind.
  void ReConnect(std::function<void()> callBack);
  void Disconnect() override;
  bool IsConnect() const override;
  void SendMessage(SWritePacket packet) override;
  void AddBlockMesg(std::span<const int32_t> ids);
  // Empties the receive cache and the three packet queues.
  void Clear();

  // One frame of the main loop: says what the I/O thread left to say, sends
  // at most one packet while connected, and delivers at most one message and
  // one held-back message. A session that the server or an error ended stays
  // connected here until the messages it received before the end are
  // delivered; then the end is logged and IsConnect() turns false.
  void Pump();

  SConnectInfo ConnectInfo() const;
  SSocketType SocketType() const;
  size_t SendListCount() const;
  size_t ReceiveListCount() const;
  size_t ReceiveBlockListCount() const;
  size_t ReceiveCacheCount() const;

  // While true, held-back messages stay held. Main loop only.
  bool SocketBlocking = false;
  // Largest number of undelivered messages; the oldest goes first.
  std::atomic<int32_t> RecevBufferLimit{9999};

 private:
  struct Io;
  struct Link;
  struct Note {
    Log::LEVEL level;
    std::string text;
    std::function<void()> call;  // a connect callback, run after the line
  };

  void Say(Log::LEVEL level, std::string text, std::function<void()> call = {});
  void FlushNotes();
  void SayAll(std::deque<Note>& notes);
  void SendOne();
  void DeliverOne(std::deque<SReadPacket>& queue, bool blocked);
  void Deliver(SReadPacket& packet) const;
  void CloseLink(std::shared_ptr<Link> link);
  void ClearLocked();
  void ForgetSessionLocked();
  void EndWhenDelivered();

  // I/O thread.
  void OnConnected(const std::shared_ptr<Link>& link, const std::string& error,
                   std::function<void()> callBack);
  void StartReceive(const std::shared_ptr<Link>& link);
  void OnReceived(const std::shared_ptr<Link>& link, const std::error_code& ec, size_t count);
  // One framed message into its queue, with its receive line.
  void QueueLocked(std::span<const uint8_t> bytes);
  void DropLocked(const std::shared_ptr<Link>& link, Log::LEVEL level, std::string why);
  void StartWrite(const std::shared_ptr<Link>& link);

  std::unique_ptr<Io> _io;
  mutable std::mutex _lock;
  std::deque<SWritePacket> _sendList;
  std::deque<SReadPacket> _receiveList;
  std::deque<SReadPacket> _receiveBlockList;
  std::vector<int32_t> _blockMesgIds;
  std::vector<uint8_t> _receiveCache;
  std::deque<Note> _notes;
  std::optional<Note> _ending;      // the current session ended on its own; told by EndWhenDelivered()
  std::atomic<bool> _ended{false};  // _ending is set, for a look without the lock
  std::shared_ptr<Link> _socket;    // the live connection, or the attempt under way
  SConnectInfo _connectInfo;
  SSocketType _socketType = SSocketType::tcp;
};

}  // namespace vorn
