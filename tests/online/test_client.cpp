/*
 * Drives one TCP connection to a server on the loopback address, with blocking writes out and
 * timed reads that gather in cache_. Next first takes a message from the cache and only then lets
 * Fill wait on the socket, so bytes that came together are handed out one message at a time. Once
 * closed_ is set, by Close or by a failed read, nothing more is read, yet messages already cached
 * can still be taken.
 */
#include "test_client.h"

#include <poll.h>

#include <cerrno>

#include "framework/net/receive_framing.h"

namespace online_test {

using namespace sinkhole::online;
using Clock = std::chrono::steady_clock;

TestClient::TestClient(uint16_t port, int receiveBuffer) : socket_(io_) {
  asio::error_code ec;
  socket_.open(asio::ip::tcp::v4(), ec);
  // Set before connecting, because TCP settles its window scaling in the handshake.
  if (receiveBuffer > 0) socket_.set_option(asio::socket_base::receive_buffer_size(receiveBuffer), ec);
  socket_.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
  connected_ = !ec;
}

void TestClient::Close() {
  asio::error_code ignored;
  socket_.close(ignored);
  closed_ = true;
}

void TestClient::Send(const ClientMessage& message) { SendBytes(Encode(message).PacketBytes()); }

void TestClient::SendBytes(std::span<const uint8_t> bytes) {
  asio::error_code ec;
  asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), ec);
}

bool TestClient::Greet(const std::string& name, int16_t skin) {
  Send(Hello{kProtocolVersion, "online_tests", name, skin});
  return NextOf<HelloOk>().has_value();
}

// Reads what has come until the deadline; false when nothing more will.
bool TestClient::Fill(Clock::time_point deadline) {
  while (!closed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Under a millisecond truncates to 0 and ends the wait here; a negative timeout would make
    // poll wait for ever.
    if (left.count() <= 0) return false;
    pollfd p{socket_.native_handle(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    // A signal (a match process of the front's ending) cuts a wait short without ending it.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    uint8_t buf[8192];
    asio::error_code ec;
    const size_t n = socket_.read_some(asio::buffer(buf), ec);
    // An orderly close by the server also arrives as an error (end of file).
    if (ec) {
      closed_ = true;
      return false;
    }
    cache_.insert(cache_.end(), buf, buf + n);
    return true;
  }
  return false;
}

std::optional<ServerMessage> TestClient::Next(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    std::optional<ServerMessage> first;
    std::vector<uint8_t> rest;
    bool taken = false;
    // One message at a time: the rest stays in the cache for the next call.
    vorn::TakeMessages(cache_, [&](std::span<const uint8_t> m) {
      if (taken) {
        rest.insert(rest.end(), m.begin(), m.end());
        return;
      }
      taken = true;
      auto decoded = DecodeServerMessage(m);
      if (decoded) {
        first = std::move(*decoded.message);
      } else {
        decodeError_ = decoded.error;
      }
    });
    if (taken) {
      // Goes back in front of any bytes still cached, so the stream keeps its order.
      cache_.insert(cache_.begin(), rest.begin(), rest.end());
      if (first) return first;
      return std::nullopt;
    }
  } while (Fill(deadline));
  return std::nullopt;
}

bool TestClient::SeesClose(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!closed_ && Clock::now() < deadline) {
    Fill(deadline);
    // Dropped on each pass, so a server that keeps sending doesn't grow the cache.
    cache_.clear();
  }
  return closed_;
}

}  // namespace online_test
