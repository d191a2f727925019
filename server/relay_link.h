#pragma once

#include <asio.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/net/packet.h"

namespace sinkhole::server {

// One end of the socket pair between the front and a match process: framed
// packets in, a queue of packets out. Both ends are this server's own, so
// nothing here is held to a client's bounds but the framing's.
class RelayLink : public std::enable_shared_from_this<RelayLink> {
 public:
  using Socket = asio::local::stream_protocol::socket;
  struct Handlers {
    std::function<void(std::span<const uint8_t>)> onMessage;
    std::function<void(const std::string& why)> onClosed;  // once, when the other end goes
  };

  RelayLink(Socket socket, Handlers handlers);

  void Start();
  void Send(const vorn::SWritePacket& packet);
  // Closes once everything queued has been written.
  void CloseWhenSent();
  // Closes now; no handler runs again (a handler may call it).
  void Close();
  size_t QueuedBytes() const { return queuedBytes_; }

 private:
  void Read();
  void Write();
  void Closed(const std::string& why);

  Socket socket_;
  Handlers handlers_;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> cache_;
  std::deque<std::vector<uint8_t>> queue_;
  std::vector<std::vector<uint8_t>> writing_;
  size_t queuedBytes_ = 0;
  bool closing_ = false;
  bool writeBroken_ = false;
  bool closed_ = false;
};

}  // namespace sinkhole::server
