#pragma once

// A client of the match server for the tests, driven from the test thread:
// it sends what it is told and reads what comes with a deadline on every
// wait, so a server that goes quiet fails a test rather than hanging it.
#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/online/codec.h"

namespace online_test {

using namespace std::chrono_literals;

class TestClient {
 public:
  // Connects to 127.0.0.1:port; `receiveBuffer` > 0 makes the kernel's receive buffer that small.
  explicit TestClient(uint16_t port, int receiveBuffer = 0);

  bool Connected() const { return connected_; }
  // Hangs up, as a player closing the game does.
  void Close();
  void Send(const sinkhole::online::ClientMessage& message);
  void SendBytes(std::span<const uint8_t> bytes);
  // Hello, then HelloOk: true when the server took it.
  bool Greet(const std::string& name, int16_t skin = 101);

  // The next message, or nothing at the deadline or when the server has closed.
  std::optional<sinkhole::online::ServerMessage> Next(std::chrono::milliseconds timeout = 10s);
  // The next message of kind T, passing over the others.
  template <class T>
  std::optional<T> NextOf(std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      auto m = Next(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
      if (!m) return std::nullopt;
      if (T* one = std::get_if<T>(&*m)) return *one;
    }
    return std::nullopt;
  }
  // True once the server has closed the connection (what it sent before is read and dropped).
  bool SeesClose(std::chrono::milliseconds timeout = 10s);
  // A message the server sent that no client may read.
  const std::string& DecodeError() const { return decodeError_; }

 private:
  bool Fill(std::chrono::steady_clock::time_point deadline);

  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  bool connected_ = false;
  bool closed_ = false;
  std::vector<uint8_t> cache_;
  std::string decodeError_;
};

}  // namespace online_test
